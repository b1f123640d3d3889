#include "platform/web/PageScreen.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

EM_JS(int, orb_js_safe_area, (float* out), {
  var page = window['orbPage'];
  var area = page && page['safeArea'] ? page['safeArea']() : null;
  if (!area) return 0;
  for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = Number(area[i]) || 0;
  return 1;
});

EM_JS(void, orb_js_read_screen, (const char* reading), {
  var page = window['orbPage'];
  if (page && page['readScreen']) page['readScreen'](UTF8ToString(reading));
});

namespace orb {
namespace {

constexpr int kFramesBetweenReadings = 15;

bool OnScreen(const Rect& r, const Engine& engine) {
  return r.width > 0 && r.height > 0 && r.x < static_cast<float>(engine.screenWidth()) && r.x + r.width > 0 &&
         r.y < static_cast<float>(engine.screenHeight()) && r.y + r.height > 0;
}

bool InsideButton(const GameObject& o) {
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Button>()) return true;
  return false;
}

bool Below(const GameObject& element, const GameObject* hit) {
  for (const GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (o == &element) return true;
  return false;
}

// One line of the reading, its fields apart by tabs (a label's own tabs and line breaks are
// spaces there).
void AddLine(std::string& out, const char* kind, const std::string& a, const std::string& b = {}) {
  auto field = [&](std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    out += '\t';
    out += text;
  };
  out += kind;
  field(a);
  if (!b.empty()) field(b);
  out += '\n';
}

// What the screen shows, one line each, in drawing order: "T<tab>text" for a text, and
// "B<tab>name<tab>label" for a button a finger can press now, with the text on it (none for
// an icon).
std::string ReadScreen(Engine& engine) {
  UiSystem& ui = engine.System<UiSystem>();
  std::string out;
  for (GameObject* o : ui.Elements()) {
    if (!o->activeInHierarchy()) continue;
    auto* rect = o->GetComponent<RectTransform>();
    if (!rect) continue;
    Rect at = rect->ScreenRect();
    if (!OnScreen(at, engine)) continue;
    if (auto* text = o->GetComponent<Text>(); text && !text->text.empty() && text->color.a > 0.05f && !InsideButton(*o))
      AddLine(out, "T", text->text);
    // A button drawn on another (an icon) is part of that one.
    if (auto* button = o->GetComponent<Button>();
        button && button->interactable && !InsideButton(*o) && Below(*o, ui.Raycast(at.Center()))) {
      const Text* label = o->GetComponentInChildren<Text>();
      AddLine(out, "B", o->name(), label ? label->text : "");
    }
  }
  return out;
}

struct Reading {
  long long frames = 0;
  std::string last;
};

Reading& LastReading() {
  static Reading reading;
  return reading;
}

}  // namespace

ScreenInsets PageSafeArea() {
  float area[4] = {0, 0, 0, 0};
  if (!orb_js_safe_area(area)) return {};
  return {area[0], area[1], area[2], area[3]};
}

void ShareScreenReading(Engine& engine) {
  Reading& r = LastReading();
  if (r.frames++ % kFramesBetweenReadings != 0) return;
  std::string now = ReadScreen(engine);
  if (now == r.last) return;
  r.last = std::move(now);
  orb_js_read_screen(r.last.c_str());
}

}  // namespace orb

/// Presses the named button as a tap would (only while it is active and interactable); for the
/// page's screen-reader buttons. Returns 1 when it did.
extern "C" EMSCRIPTEN_KEEPALIVE int orb_press_button(const char* name) {
  using namespace orb;
  if (!Engine::HasCurrent() || !name) return 0;
  for (GameObject* o : Engine::Current().System<UiSystem>().Elements())
    if (o->name() == name && o->activeInHierarchy())
      if (auto* button = o->GetComponent<Button>()) return button->Click() ? 1 : 0;
  return 0;
}
