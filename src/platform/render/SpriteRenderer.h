#pragma once
#include "platform/core/Object.h"
#include "platform/render/Geometry.h"
#include "platform/render/Texture.h"
#include "platform/core/SystemEntry.h"
#include "platform/render/WorldRenderer.h"

namespace orb {

class WorldRenderer;

/// A flat textured quad centred on its object, facing the camera's way, turned with the object.
class SpriteRenderer : public Component, public WorldDrawable {
 public:
  /// Leaves the draw list if OnDestroy() did not run (engine teardown).
  ~SpriteRenderer() override;

  /// The image; none draws a plain quad of the tint colour.
  TexturePtr sprite;
  /// Multiplies every texel (alpha included).
  Color color{};
  /// Width and height in world units before the object's lossyScale.
  Vec2 size{1, 1};

  /// Joins the world layer's draw list; OnDestroy() and the destructor leave it.
  void Awake() override;
  void OnDestroy() override;

  /// WorldDrawable: this component, its object's position, and one quad.
  const Component& drawComponent() const override { return *this; }
  Vec3 drawPosition() const override { return transform().position(); }
  void BuildGeometry(const ViewProjection& view, GeometryBuffer& out) const override;
  std::uint64_t PictureKey() const override { return key_; }

 private:
  SystemEntry<WorldRenderer, WorldDrawable> entry_;
  mutable std::uint64_t key_ = 0;
};

}  // namespace orb
