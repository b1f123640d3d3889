#pragma once
#include "platform/core/Object.h"
#include "platform/render/Geometry.h"
#include "platform/render/Texture.h"
#include "platform/core/SystemEntry.h"
#include "platform/render/WorldRenderer.h"

namespace orb {

class WorldRenderer;

/// A lit, textured sphere centred on its object and turned with its world rotation, so a pattern
/// on the texture shows the object's tumble. The texture wraps once around the vertical axis
/// (u, its centre facing the camera when unrotated) and runs from the top pole (v = 0) down.
class SphereModel : public Component, public WorldDrawable {
 public:
  /// Leaves the draw list if OnDestroy() did not run (engine teardown).
  ~SphereModel() override;

  /// The surface pattern; none gives a plain sphere of the tint colour.
  TexturePtr texture;
  /// Multiplies the texture (alpha included).
  Color color{};
  /// In world units before the object's lossyScale.
  float radius = 0.5f;
  /// Draws the specular spot of the key light on top.
  bool highlight = true;
  /// Draws a thin dark anti-aliased ring on the silhouette.
  bool outline = true;

  /// Joins the world layer's draw list; OnDestroy() and the destructor leave it.
  void Awake() override;
  void OnDestroy() override;

  /// WorldDrawable: this component, ordered by its object's position.
  const Component& drawComponent() const override { return *this; }
  Vec3 drawPosition() const override { return transform().position(); }
  /// For a target that shades spheres itself (view.drawsSpheres), the sphere whole, when it is
  /// uniformly scaled on screen. Otherwise front-facing triangles of the shared mesh, lit per
  /// vertex, then the outline ring and the highlight quad. The triangles are kept while the orb
  /// holds still: one that only moved has them shifted, and one at rest or turning too slowly to
  /// show (its rim moved under a quarter of a pixel since they were made) costs a copy; one that
  /// tumbles is built anew each frame.
  void BuildGeometry(const ViewProjection& view, GeometryBuffer& out) const override;
  std::uint64_t PictureKey() const override { return key_; }

 private:
  // What the kept triangles were made for.
  struct Built {
    GeometryBuffer geometry;
    bool valid = false;  // the pose below is noted
    bool kept = false;   // and `geometry` holds its triangles
    Vec2 centre{};
    Quat rotation{};
    Vec3 scale{};
    Color color{};
    float pixelRadius = 0;
    std::uint64_t texture = 0;
    bool highlight = false, outline = false;
    Vec3 right{}, up{}, forward{};
    float pixelsPerUnitX = 0, pixelsPerUnitY = 0;
  };
  bool StillShows(const Built& b, const ViewProjection& view, Quat q, Vec3 s) const;
  void Build(const ViewProjection& view, GeometryBuffer& out) const;
  bool AddWhole(const ViewProjection& view, GeometryBuffer& out) const;

  SystemEntry<WorldRenderer, WorldDrawable> entry_;
  mutable Built built_;
  mutable std::uint64_t builds_ = 0;
  mutable bool rebuiltLastFrame_ = false;
  mutable std::uint64_t key_ = 0;
};

}  // namespace orb
