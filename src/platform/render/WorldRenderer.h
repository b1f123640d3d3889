#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Order.h"
#include "platform/render/Geometry.h"
#include "platform/render/RenderLayer.h"

namespace orb {

class Camera;

/// The world layer (order::layer::kWorld): clears to the main camera's background and draws every live
/// sprite, sphere model and particle burst through that camera, back to front.
class WorldRenderer : public EngineSystem, public RenderLayer {
 public:
  /// Made by the engine on first use (the first camera or drawable that registers).
  explicit WorldRenderer(Engine& /*engine*/) {}

  int LayerOrder() const override { return order::layer::kWorld; }
  /// Builds the triangles for the main camera; the number follows every drawable's own.
  std::uint64_t PreparePicture(const RenderContext& ctx) override;
  /// Clears to the main camera's background and draws; draws nothing without a main camera.
  void Draw(RenderContext& ctx) override;
  /// With a main camera: Draw clears to its background.
  bool ClearsTarget() const override { return MainCamera() != nullptr; }
  /// The clear too goes through DrawGeometry.
  bool DrawsOnlyGeometry() const override { return true; }

  /// Sorts the visible drawables and builds their triangles for `camera` without calling SDL
  /// (and DrawSphere records where a sphere can be handed whole, for a target that
  /// `drawsSpheres`). The buffer is reused by the next call; Draw() uses this step.
  const GeometryBuffer& BuildGeometry(const Camera& camera, bool drawsSpheres = false);

  /// Registration, by the components themselves (Awake, OnDestroy, destructor). Adding twice or
  /// removing an unknown entry is harmless.
  void Add(WorldDrawable* drawable);
  void Remove(WorldDrawable* drawable);
  void AddCamera(Camera* camera);
  void RemoveCamera(Camera* camera);

  /// See Camera::main().
  Camera* MainCamera() const;
  /// Registered drawables, visible or not.
  size_t drawableCount() const { return drawables_.size(); }

 private:
  struct SortKey {
    int order;
    float depth;
    std::uint32_t seq;  // registration order keeps ties stable from frame to frame
    const WorldDrawable* drawable;
  };

  std::vector<WorldDrawable*> drawables_;
  std::vector<Camera*> cameras_;
  std::vector<SortKey> sorted_;
  GeometryBuffer geometry_;
  std::uint64_t key_ = 0;  // of the last BuildGeometry
  const Camera* prepared_ = nullptr;  // geometry_ is built for this camera and not drawn yet
  bool preparedSpheres_ = false;      // and with DrawSphere records
  bool reportedFailure_ = false;  // one log line, not one per frame
};

}  // namespace orb
