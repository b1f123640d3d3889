/*
 * Runs one ball of a drop-and-merge game, in a 2D or a 3D box, from waiting above the box line to
 * its merge or removal. Update moves it from WaitDrop to Droping as it sinks below GameManager's
 * BoxLine, and its first contact after that moves it to StayBox, where rising above the line ends
 * the game. The contact handlers pass a touching ball of equal index to MergeStep, which has
 * GameManager make the next item. consumed_ marks a ball that is already merged or removed, so
 * later calls in the same step leave it alone.
 */
#include "play/BallItem.h"

#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "play/GameManager.h"
#include "services/AudioManager.h"
#include "services/ClipNames.h"

namespace orb {
namespace {

void PlayOnce(const char* clip) {
  if (auto* audio = AudioManager::instance.get()) audio->Play(clip, 1, mAudioClip::_bgmKind::PLAY_ONCE, 0);
}

}  // namespace

void BallItem::Awake() {
  // A reference that is not found leaves the field as it was.
  if (auto* s = gameObject().GetComponentInChildren<SpriteRenderer>(true)) spriteRenderer = s;
  if (auto* c = gameObject().GetComponent<CircleCollider2D>()) circleCollider = c;
  // Must be looked up before Mode3D() below, which goes by this pointer when there is no
  // GameManager.
  if (auto* c = gameObject().GetComponent<SphereCollider>()) sphereCollider = c;
  // The half-width is known before the first frame, so a drag that arrives in the frame after
  // the spawn (before any scene-start call) already finds it.
  if (Mode3D()) {
    if (sphereCollider) extend_X = sphereCollider->radius();
  } else if (circleCollider) {
    extend_X = circleCollider->radius();
  }
}

void BallItem::Update() {
  // Runs first, so a ball crossing the line starts to spin in that same frame.
  checkState();
  if (Mode3D()) _3D_Droping_Rotate();
}

bool BallItem::Mode3D() const {
  if (auto* gm = GameManager::instance.get()) return gm->gameMode == GameManager::_gameMode::_3D;
  return sphereCollider != nullptr;
}

// The last index of the chain, which merges no further: a chain of 11 gives 10. Without a
// GameManager it is -1, so every index from 0 up counts as top and nothing merges.
int BallItem::TopLevel() const {
  auto* gm = GameManager::instance.get();
  return gm ? gm->ChainLength() - 1 : -1;
}

void BallItem::_2D_SetItemSprite(const Sprite& sprite, int mItemSprite_Index) {
  if (spriteRenderer) spriteRenderer->sprite = sprite;
  item_Index = mItemSprite_Index;
}

void BallItem::checkState() {
  auto* gm = GameManager::instance.get();
  if (!gm || consumed_) return;
  float y = transform().position().y;
  // A ball exactly on the line neither starts dropping nor ends the game, as both tests are
  // strict.
  if (y < gm->BoxLine && state == _State::WaitDrop) {
    state = _State::Droping;
    if (Mode3D()) {
      if (sphereCollider) sphereCollider->SetIsTrigger(false);
    } else if (circleCollider) {
      circleCollider->SetIsTrigger(false);
    }
  }
  // The death test waits while a revive's sweep clears the items that ended the game.
  if (state == _State::StayBox && gm->GameState == GameManager::_gameState::PLAY && y > gm->BoxLine &&
      !gm->DeathTestHeld())
    gm->GameState = GameManager::_gameState::DEAD;
}

// The random mix of axes is drawn once per ball, and normalizing it leaves the speed to r_speed
// alone: at 90, a frame of 1/60 s turns the model by 1.5.
void BallItem::_3D_Droping_Rotate() {
  if (!random_R) {
    r = {Random::Range(-r_offset, r_offset), Random::Range(-r_offset, r_offset), Random::Range(-r_offset, r_offset)};
    random_R = true;
  }
  if (state != _State::Droping) return;
  if (Transform* model = transform().GetChild(0)) model->Rotate(r.Normalized() * (r_speed * Time::deltaTime()));
}

void BallItem::StateStep() {
  if (state == _State::Droping) state = _State::StayBox;
}

// The flag is shared by the enter and stay handlers, so a ball sounds at most once however many
// contacts it has.
void BallItem::SoundOnce() {
  if (furit_collision_sound_play) return;
  furit_collision_sound_play = true;
  PlayOnce(clip_names::kItemLands);
}

bool BallItem::MergeStep(BallItem& other, bool mode3D) {
  auto* gm = GameManager::instance.get();
  // A partner merged away or removed earlier in this step is no longer there to merge with.
  if (!gm || other.consumed_ || other.gameObject().destroyed()) return false;
  Vec3 own = transform().position();
  Vec3 theirs = other.transform().position();
  Vec2 m{(theirs.x + own.x) / 2, (theirs.y + own.y) / 2};
  // Of two touching balls only the lower one carries out the merge. With own at (1, 2) and theirs
  // at (3, 4), the new item appears at (2, 3).
  if (!(theirs.y > own.y)) return false;
  // Both leave the board the moment the merge starts, so no later contact call of this step
  // can merge either of them again.
  consumed_ = true;
  other.consumed_ = true;
  if (mode3D)
    gm->CombineNewItem_3D(item_Index, m);
  else
    gm->CombineNewItem_2D(item_Index, m);
  gm->item_now_in_box.Remove(this);
  Destroy(gameObject());
  gm->item_now_in_box.Remove(&other);
  Destroy(other.gameObject());
  return true;
}

void BallItem::OnCollisionEnter2D(GameObject& other) {
  if (consumed_) return;
  StateStep();
  if (item_Index >= TopLevel()) return;
  if (!other.CompareTag("ITEM")) return;
  // StateStep has already turned Droping into StayBox, so this turns away a ball still in
  // WaitDrop.
  if (state != _State::Droping && state != _State::StayBox) return;
  auto* partner = other.GetComponent<BallItem>();
  if (!partner || partner->item_Index != item_Index) return;
  MergeStep(*partner, false);
}

void BallItem::OnCollisionEnter(GameObject& other) {
  if (consumed_) return;
  StateStep();
  int top = TopLevel();
  if (item_Index >= top) {
    SoundOnce();
    return;
  }
  if (!other.CompareTag("ITEM") || UnlockCombie) return;
  if (state != _State::Droping && state != _State::StayBox) return;
  auto* partner = other.GetComponent<BallItem>();
  if (!partner || partner->item_Index != item_Index || partner->item_Index >= top) {
    SoundOnce();
    return;
  }
  MergeStep(*partner, true);
}

// Repeats the merge test while contact lasts, so a pair that could not merge on entering, for
// instance while UnlockCombie was set, can still do so.
void BallItem::OnCollisionStay(GameObject& other) {
  if (consumed_) return;
  StateStep();
  int top = TopLevel();
  if (item_Index >= top) return;
  // The enter handler returns silently for anything not tagged ITEM, so a landing on such an
  // object is first heard here.
  if (!other.CompareTag("ITEM")) {
    SoundOnce();
    return;
  }
  if (UnlockCombie || (state != _State::Droping && state != _State::StayBox)) return;
  auto* partner = other.GetComponent<BallItem>();
  if (!partner || partner->item_Index != item_Index || partner->item_Index >= top) {
    SoundOnce();
    return;
  }
  MergeStep(*partner, true);
}

void BallItem::destoryItem() {
  if (!canBeDestoryByCode || consumed_) return;
  consumed_ = true;
  auto* gm = GameManager::instance.get();
  // Only a ball that was still in the list is reported as removed.
  if (gm && gm->item_now_in_box.Remove(this)) gm->NoteRemoved();
  Vec3 pos = transform().position();
  if (gm && CombineParticle) gm->itemDestoryParticle(pos, *CombineParticle);
  PlayOnce(clip_names::kItemsMerge);
  GameManager::ShowScorePopup(pos, score);
  if (gm) gm->score += score;
  Destroy(gameObject());
}

}  // namespace orb
