#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdLayout.h"
#include "platform/ads/AdOverlay.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/render/Camera.h"
#include "play/BallItem.h"
#include "play/GameManager.h"
#include "play/ScreenLinks.h"
#include "play/UtilsClass.h"

namespace orb {
namespace {

// A finger needs a few pixels of travel before the UI calls it a drag; short aims detour.
constexpr float kMinTravelPx = 48;
// At most this far per frame, so a drop takes a few frames like a quick swipe.
constexpr float kMaxStepPx = 70;
constexpr int kMaxSteerSteps = 40;

}  // namespace

Autoplay::Autoplay(std::uint64_t seed) : rng_(seed) {}

std::string Autoplay::FormatLine(const GameStats& s) {
  return "game " + std::to_string(s.index) + " score " + std::to_string(s.score) + " merges " +
         std::to_string(s.merges) + " top_level " + std::to_string(s.topLevel) + " frames " + std::to_string(s.frames);
}

Vec2 Autoplay::ToWindow(Engine& engine, Vec3 world) {
  Camera* cam = Camera::main(engine);
  if (!cam) return {};
  Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, static_cast<float>(engine.screenHeight()) - s.y};
}

void Autoplay::Track(GameManager* gm, Engine& engine) {
  // A handle, not the address: a reloaded scene's manager may take the old one's memory.
  if (tracked_.get() == gm && (gm || !tracking_)) return;
  // The manager changed: the game it ran is over.
  if (tracking_) {
    games_.push_back(current_);
    tracking_ = false;
  }
  tracked_ = gm;
  uiCache_.clear();  // another scene, other widgets
  phase_ = Phase::Idle;
  restartRequested_ = false;
  if (gm) {
    tracking_ = true;
    current_ = GameStats{};
    current_.index = static_cast<int>(games_.size()) + 1;
    // A press left open by the previous scene would keep the UI in a drag.
    if (engine.FindSystem<InputSystem>() && engine.System<InputSystem>().pointerDown())
      engine.System<InputSystem>().Queue({PointerEvent::Phase::Up, engine.System<InputSystem>().pointerPositionTopLeft()});
  }
}

GameObject* Autoplay::FindUi(Engine& engine, const std::string& name) const {
  // Looked up every frame; a walk of the whole overlay each time cost more than the bot's play.
  auto cached = uiCache_.find(name);
  if (cached != uiCache_.end())
    if (GameObject* o = cached->second.get()) return o;
  for (GameObject* o : engine.System<UiSystem>().Elements())
    if (o->name() == name) {
      uiCache_[name] = Ref<GameObject>(o);
      return o;
    }
  return nullptr;
}

bool Autoplay::Active(Engine& engine, const std::string& name) const {
  GameObject* o = FindUi(engine, name);
  return o && o->activeInHierarchy();
}

bool Autoplay::Interactable(Engine& engine, const std::string& name) const {
  GameObject* o = FindUi(engine, name);
  auto* b = o ? o->GetComponent<Button>() : nullptr;
  return o && o->activeInHierarchy() && b && b->interactable;
}

bool Autoplay::TapNamed(Engine& engine, const std::string& name) {
  auto at = engine.System<UiSystem>().CenterOf(name);
  if (!at) return false;
  engine.System<InputSystem>().Queue({PointerEvent::Phase::Down, *at});
  releaseAt_ = *at;
  return true;
}

bool Autoplay::HandleScreens(Engine& engine, GameManager* gm) {
  auto& input = engine.System<InputSystem>();
  if (releaseAt_) {  // finish the tap begun last frame
    input.Queue({PointerEvent::Phase::Up, *releaseAt_});
    releaseAt_.reset();
    screenWait_ = 20;
    return true;
  }
  // A full-screen ad: watch it, then tap its close button once it is offered.
  auto* overlay = engine.FindSystem<ads::AdOverlay>();
  if (overlay && overlay->IsShowing()) {
    if (overlay->canClose()) {
      ads::PixelBox box = ads::CloseButtonBox(engine.screenWidth(), engine.screenHeight());
      Vec2 centre{box.x + box.w / 2, box.y + box.h / 2};
      input.Queue({PointerEvent::Phase::Down, centre});
      releaseAt_ = centre;
    }
    return true;
  }
  if (screenWait_ > 0) {
    --screenWait_;
    return gm == nullptr || gm->GameState == GameManager::_gameState::DEAD;
  }
  if (!gm) {  // the start menu: decline a rate prompt, then start a game once the button works
    if (Active(engine, "Rate_Menu")) return TapNamed(engine, "button_No");
    if (Interactable(engine, "button_Start")) return TapNamed(engine, "button_Start");
    return true;
  }
  if (gm->GameState == GameManager::_gameState::DEAD) {
    if (Active(engine, "endMenu")) return TapNamed(engine, "button_Endmenu_Restart");
    if (Active(engine, "WatchAds_Menu")) {
      // Revive one death in `reviveEvery`; when no ad comes, decline after a second.
      if (!reviveTried_ && reviveEvery > 0 && deathsSeen_ % reviveEvery == 0) {
        reviveTried_ = true;
        reviveWaitFrames_ = 60;
        return TapNamed(engine, "button_WatchAds_respwan");
      }
      if (reviveWaitFrames_ > 0) {
        --reviveWaitFrames_;
        return true;
      }
      return TapNamed(engine, "no_Thanks_Text");
    }
    return true;
  }
  // Playing: fire the bomb when it glows (between drops, so no drag is cut short).
  if (phase_ == Phase::Idle && Active(engine, "button_Glow") && Interactable(engine, "Skill_BoomButton"))
    return TapNamed(engine, "Skill_BoomButton");
  return false;
}

void Autoplay::Tick(Engine& engine) {
  GameManager* gm = GameManager::instance.get();
  Track(gm, engine);
  bool screens = ScreenLinks::skillMeter.get() != nullptr || !gm;
  if (!gm) {
    HandleScreens(engine, nullptr);
    return;
  }
  ++current_.frames;
  current_.score = gm->score;
  current_.merges = gm->MergeCount();
  current_.topLevel = gm->HighestLevel();

  auto& input = engine.System<InputSystem>();
  if (gm->GameState == GameManager::_gameState::DEAD) {
    if (phase_ == Phase::Dragging) input.Queue({PointerEvent::Phase::Up, input.pointerPositionTopLeft()});
    phase_ = Phase::Idle;
    if (!reviveCounted_) {
      reviveCounted_ = true;
      ++deathsSeen_;
      reviveTried_ = false;
      screenWait_ = 30;
    }
    if (screens) {
      HandleScreens(engine, gm);
    } else if (restartWhenDead && !restartRequested_) {
      restartRequested_ = true;
      gm->Restart();
    }
    return;
  }
  reviveCounted_ = false;
  if (screens && HandleScreens(engine, gm)) return;

  switch (phase_) {
    case Phase::Idle: {
      const GameTurn* turn = gm->CurrentTurn();
      // A drag still open here was cut off by a death; after a revive a new gesture carries it
      // on and its release drops the item, so the bot does not wait for it to close.
      bool ready = gm->WaitingItem() && !gm->AfterDropWaitRunning() && turn &&
                   turn->turnStateKind == GameTurn::_TurnState::_PuttingDown;
      if (!ready) return;
      if (thinkFrames_ > 0) {
        --thinkFrames_;
        return;
      }
      PlanDrop(engine, *gm);
      if (!planned_) return;
      droppedItem_ = gm->WaitingItem();
      input.Queue({PointerEvent::Phase::Down, pointer_});
      steerSteps_ = 0;
      phase_ = Phase::Dragging;
      return;
    }
    case Phase::Dragging: {
      if (SteerStep(engine, *gm)) {
        input.Queue({PointerEvent::Phase::Up, pointer_});
        phase_ = Phase::WaitNext;
      }
      return;
    }
    case Phase::WaitNext: {
      // The next turn begins once a new item waits; if the release missed, try again.
      GameObject* waiting = gm->WaitingItem();
      if (waiting && waiting != droppedItem_.get()) {
        phase_ = Phase::Idle;
        thinkFrames_ = std::uniform_int_distribution<int>(2, 8)(rng_);
      } else if (waiting && !gm->AfterDropWaitRunning()) {
        phase_ = Phase::Idle;
      }
      return;
    }
  }
}

float Autoplay::PickTargetX(GameManager& gm, float minX, float maxX) {
  GameObject* waiting = gm.WaitingItem();
  auto* ball = waiting ? waiting->GetComponent<BallItem>() : nullptr;
  if (ball) {
    std::vector<BallItem*> items = gm.item_now_in_box.Items();
    const BallItem* best = nullptr;
    float bestY = -1e9f;
    for (BallItem* b : items) {
      if (b == ball || b->item_Index != ball->item_Index || b->state != BallItem::_State::StayBox) continue;
      Vec3 p = b->transform().position();
      // Exposed: nothing rests above it within the reach of the falling item.
      bool covered = false;
      for (BallItem* o : items) {
        if (o == b || o == ball) continue;
        Vec3 q = o->transform().position();
        if (q.y > p.y && std::fabs(q.x - p.x) < o->extend_X + ball->extend_X * 0.8f) {
          covered = true;
          break;
        }
      }
      if (!covered && p.y > bestY) {
        bestY = p.y;
        best = b;
      }
    }
    if (best) return std::clamp(best->transform().position().x, minX, maxX);
  }
  return std::uniform_real_distribution<float>(minX, maxX)(rng_);
}

void Autoplay::PlanDrop(Engine& engine, GameManager& gm) {
  Camera* cam = Camera::main(engine);
  Transform* drop = gm.DropPoint();
  GameObject* waiting = gm.WaitingItem();
  planned_ = false;
  if (!cam || !drop || !waiting) return;
  auto* ball = waiting->GetComponent<BallItem>();
  float e = ball ? ball->extend_X : 0;
  auto corners = UtilsClass::GetCameraFovPositionByDistance_2D(*cam);
  float minX = corners[0].x + e + 0.2f, maxX = corners[1].x - e - 0.2f;
  if (minX > maxX) minX = maxX = 0;
  targetX_ = PickTargetX(gm, minX, maxX);
  pressY_ = static_cast<float>(engine.screenHeight()) * 0.72f;
  pointer_ = {ToWindow(engine, drop->position()).x, pressY_};
  planned_ = true;
}

bool Autoplay::SteerStep(Engine& engine, GameManager& gm) {
  // Closed loop on the drop point: the UI's drag threshold and the limit rule decide how far it
  // follows the pointer, so each step moves the pointer by what is still missing.
  Transform* drop = gm.DropPoint();
  auto& input = engine.System<InputSystem>();
  if (!drop) return true;
  Vec3 at = drop->position();
  float errorPx = ToWindow(engine, {targetX_, at.y, at.z}).x - ToWindow(engine, at).x;
  ++steerSteps_;
  if (!gm.Dragging()) {
    // Not yet a drag: travel far enough for the UI to call it one, toward the target.
    float dir = errorPx >= 0 ? 1.f : -1.f;
    if (std::fabs(errorPx) < 1) dir = pointer_.x > static_cast<float>(engine.screenWidth()) / 2 ? -1.f : 1.f;
    pointer_.x += dir * kMinTravelPx / 3;
  } else if (std::fabs(errorPx) <= 1 || steerSteps_ > kMaxSteerSteps) {
    return true;
  } else {
    pointer_.x += std::clamp(errorPx, -kMaxStepPx, kMaxStepPx);
  }
  input.Queue({PointerEvent::Phase::Move, pointer_});
  return steerSteps_ > kMaxSteerSteps + 4;
}

}  // namespace orb
