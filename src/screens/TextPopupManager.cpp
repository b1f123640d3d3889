/*
 * Shows short texts that rise and fade, using a pool of labels that are hidden and used again.
 * MakeText picks or makes a label, places it and starts I_TextLife, which animates it and finally
 * deactivates it; being inactive is what marks a label as free. Awake has to run first, so that
 * callers can reach the manager through instance or ScreenLinks.
 */
#include "screens/TextPopupManager.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cassert>

namespace orb {
namespace {

// The pool grows up to this many labels; from then on a popup finds a free one or is dropped.
constexpr size_t kPoolCeiling = 25;
constexpr float kStepSeconds = 0.01f;

}  // namespace

void TextPopupManager::Awake() {
  instance = Ref<TextPopupManager>(this);
  ScreenLinks::popups.Register(this);
}

void TextPopupManager::Place(Text& label, Vec2 pos) {
  if (auto* rect = label.gameObject().GetComponent<RectTransform>())
    rect->anchoredPosition = pos;
  else
    label.transform().SetLocalPosition({pos.x, pos.y, 0});
}

Text* TextPopupManager::NewLabel(int text_Prefabs_Index) {
  const PrefabRef& prefab = TextPrefabs[static_cast<size_t>(text_Prefabs_Index)];
  if (!prefab) return nullptr;
  Canvas* canvas = MainCanvas.get();
  Engine& engine = gameObject().engine();
  GameObject& copy =
      engine.Instantiate(*prefab, prefab->position, prefab->rotation, canvas ? &canvas->transform() : nullptr);
  copy.transform().SetLocalScale({1, 1, 1});
  Text* label = copy.GetComponent<Text>();
  assert(label && "a popup template needs a Text on its root");
  // With asserts compiled out, a copy without a Text is destroyed here, so it neither stays in the
  // scene nor takes a place in the pool.
  if (!label) {
    engine.Destroy(copy);
    return nullptr;
  }
  texts.emplace_back(label);
  return label;
}

void TextPopupManager::MakeText(int text_Prefabs_Index, Vec2 pos, float lifeTime, const std::string& text) {
  if (TextPrefabs.empty()) return;
  assert(text_Prefabs_Index >= 0 && static_cast<size_t>(text_Prefabs_Index) < TextPrefabs.size());
  if (text_Prefabs_Index < 0 || static_cast<size_t>(text_Prefabs_Index) >= TextPrefabs.size()) return;

  Text* label = nullptr;
  if (texts.size() < static_cast<size_t>(textNum_MAX)) {
    label = NewLabel(text_Prefabs_Index);
    if (label) {
      Place(*label, pos);
      label->text = text;
    }
  } else {
    // Entries whose label is gone are skipped but still count towards the pool's size. The
    // template index plays no part in this search.
    for (auto& entry : texts) {
      Text* t = entry.get();
      if (t && !t->gameObject().activeSelf()) {
        label = t;
        break;
      }
    }
    if (label) {
      label->text = text;
      label->gameObject().SetActive(true);
      Place(*label, pos);
      label->text = text;
    } else if (texts.size() < kPoolCeiling) {
      label = NewLabel(text_Prefabs_Index);
      if (label) {
        Place(*label, pos);
        label->text = text;
      }
    }
  }
  if (label) StartCoroutine(I_TextLife(Ref<Text>(label), lifeTime));
}

Task TextPopupManager::I_TextLife(Ref<Text> text, float LifeTime) {
  float e = 0;
  // The last step ends without a wait: a LifeTime of 0.025 runs steps at 0, 0.01 and 0.02, so the
  // label rises 15 units and keeps 0.93 * 0.93 * 0.93, about 80%, of its opacity.
  while (e <= LifeTime) {
    Text* label = text.get();
    if (!label) co_return;
    if (auto* rect = label->gameObject().GetComponent<RectTransform>()) {
      rect->anchoredPosition.y += textUpMove_offset;
    } else {
      Vec3 p = label->transform().localPosition();
      label->transform().SetLocalPosition({p.x, p.y + textUpMove_offset, p.z});
    }
    label->color = label->color.WithAlpha(label->color.a * (1 - a_rate));
    e += kStepSeconds;
    if (e > LifeTime) break;
    co_await WaitForSeconds(kStepSeconds);
  }
  if (Text* label = text.get()) {
    label->gameObject().SetActive(false);
    // MakeText does not set the colour of a reused label, so the faded opacity has to be undone
    // here.
    label->color = label->color.WithAlpha(1);
  }
}

}  // namespace orb
