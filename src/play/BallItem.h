#pragma once
#include "platform/core/Engine.h"
#include "play/Items.h"

namespace orb {

class CircleCollider2D;
class SphereCollider;
class SpriteRenderer;

/// The behaviour of every droppable item, in both modes: the item record, the per-frame height
/// test against the death line, the 3D tumble, the contact handlers that start merges, and the
/// single-item removal of the board sweep.
class BallItem final : public Behaviour {
 public:
  /// Where the item is in its life.
  enum class _State { WaitDrop = 0, Droping = 1, StayBox = 2 };

  /// Shows `sprite` on the item's sprite drawer and sets `item_Index`.
  void _2D_SetItemSprite(const Sprite& sprite, int mItemSprite_Index);
  /// Sets `item_Index` (nothing calls it: the 3D spawner and merge write the field directly).
  void _3D_SetItemIndex(int mItem_Index) { item_Index = mItem_Index; }

  /// Removes this one item with score, burst, sound and popup; does nothing unless
  /// `canBeDestoryByCode` is set. The item is destroyed at the end of the frame.
  void destoryItem();
  /// Turns solid below the death line; ends the game when resting above it while playing.
  void checkState();
  /// Draws the tumble direction once, then turns the model while the item is `Droping`.
  void _3D_Droping_Rotate();

  /// True once the item has been merged away or removed; it then takes no further part.
  bool consumed() const { return consumed_; }
  /// Marks the item as leaving the board (restart, merge, removal).
  void MarkConsumed() { consumed_ = true; }
  /// Whether the landing sound has had its one play for this item (3D mode).
  bool landingSoundPlayed() const { return furit_collision_sound_play; }
  /// Whether the tumble direction has been drawn.
  bool tumbleDrawn() const { return random_R; }
  /// The tumble direction, each component in [-360, 360].
  Vec3 tumble() const { return r; }
  /// The 2D collision shape Awake found; none in 3D mode.
  CircleCollider2D* circleShape() const { return circleCollider; }

  // The item record, in declared order.
  /// Points this item is worth when a merge creates it or the sweep removes it.
  int score = 0;
  /// Authored; not consulted.
  bool InBox = false;
  /// While true the item starts no merge in 3D mode; set by the sweep and by restart.
  bool UnlockCombie = false;
  /// The item level, 0 = smallest.
  int item_Index = 0;
  /// Radius of the collision shape in its own unscaled units; set at creation.
  float extend_X = 0;

 private:
  /// The sprite drawer on the item or a child; none in 3D mode.
  SpriteRenderer* spriteRenderer = nullptr;
  /// The 2D collision shape; none in 3D mode.
  CircleCollider2D* circleCollider = nullptr;

 public:
  /// The 3D collision shape; none in 2D mode.
  SphereCollider* sphereCollider = nullptr;
  /// Whether `destoryItem` may remove the item.
  bool canBeDestoryByCode = false;
  /// Template of the merge burst; may be empty.
  PrefabRef CombineParticle;
  /// Authored as `WaitDrop` on every template.
  _State state = _State::WaitDrop;

  /// Looks up the sprite drawer and the collision shapes, and sets `extend_X`.
  void Awake() override;
  /// checkState, then in 3D mode the tumble.
  void Update() override;
  /// 2D first contact: state step, then a merge with an equal item that is strictly higher.
  void OnCollisionEnter2D(GameObject& other) override;
  /// 3D first contact: as in 2D, with the landing sound and the lock.
  void OnCollisionEnter(GameObject& other) override;
  /// 3D continuing contact: as the first contact, with the wall sound.
  void OnCollisionStay(GameObject& other) override;

 private:
  void StateStep();
  void SoundOnce();
  /// Merges with `other` when it is strictly higher; returns whether the pair merged.
  bool MergeStep(BallItem& other, bool mode3D);
  /// Level of the top item of the skin set in use; -1 without a manager.
  int TopLevel() const;
  bool Mode3D() const;

  float r_offset = 360;
  bool random_R = false;
  Vec3 r{};
  float r_speed = 300;
  bool furit_collision_sound_play = false;
  bool consumed_ = false;
};

}  // namespace orb
