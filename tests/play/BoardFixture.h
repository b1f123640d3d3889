#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/MainGameBoard.h"
#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "play/BallItem.h"
#include "play/EventTriggerListener.h"
#include "play/GameManager.h"

namespace orb::testing {

/// The authored play board in a scene of its own, with helpers to place items by hand.
class BoardFixture {
 public:
  static constexpr float kFrame = 1.f / 60;

  /// Builds the board of the given mode in a test scene (not yet started: no frame has run).
  void Load(bool mode3D, int skin = 0, std::uint64_t seed = 7) {
    ContentOptions options;
    options.mode3D = mode3D;
    options.skin = skin;
    scene = mode3D ? "BoardTest3D" : "BoardTest2D";
    Engine::RegisterScene(scene, [options](Engine& e) { BuildMainGameBoard(e, options); });
    engine.SeedRandom(seed);
    engine.LoadSceneNow(scene);
  }

  GameManager& gm() { return *GameManager::instance.get(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  /// A copy of the level's template at `pos`, set free (dynamic) or held (kinematic), in `state`,
  /// appended to the board list as the spawner and the merge do.
  BallItem& AddItem(int level, Vec3 pos, BallItem::_State state, bool held = false) {
    GameManager& m = gm();
    GameObject* o = nullptr;
    if (m.gameMode == GameManager::_gameMode::_3D) {
      const PrefabRef& t = m.items_3D[static_cast<size_t>(m.NowItemsList_index)].Item[static_cast<size_t>(level)];
      o = &engine.Instantiate(*t, pos, t->rotation);
      o->GetComponent<Rigidbody>()->SetIsKinematic(held);
    } else {
      const PrefabRef& t = m.item_body_2D[static_cast<size_t>(level)];
      o = &engine.Instantiate(*t, pos, t->rotation);
      o->GetComponent<Rigidbody2D>()->SetBodyType(held ? Rigidbody2D::BodyType::Kinematic
                                                       : Rigidbody2D::BodyType::Dynamic);
    }
    auto* ball = o->GetComponent<BallItem>();
    ball->item_Index = level;
    if (m.gameMode == GameManager::_gameMode::_2D)
      ball->_2D_SetItemSprite(m.items_2D[static_cast<size_t>(m.NowItemsList_index)].Item[static_cast<size_t>(level)],
                              level);
    ball->state = state;
    m.item_now_in_box.Add(*ball);
    return *ball;
  }

  /// Every live item object of the scene (not destroyed, carrying a BallItem).
  std::vector<BallItem*> LiveItems() const {
    std::vector<BallItem*> out;
    for (auto& o : engine.objects())
      if (!o->destroyed())
        if (auto* b = o->GetComponent<BallItem>()) out.push_back(b);
    return out;
  }

  /// The input area's pointer relay, as GameManager hooked it.
  EventTriggerListener& Relay() { return *gm().InputButton->gameObject().GetComponent<EventTriggerListener>(); }
  /// Moves the primary pointer (no button held) to a world x at the drop point's height.
  void PointAt(float worldX) {
    Camera* cam = Camera::main(engine);
    Vec3 s = cam->WorldToScreenPoint({worldX, 4.2f, 0});
    auto& input = engine.System<InputSystem>();
    input.Queue({PointerEvent::Phase::Move, {s.x, static_cast<float>(engine.screenHeight()) - s.y}});
    input.Dispatch();
  }

  Engine engine;
  std::string scene;
};

}  // namespace orb::testing
