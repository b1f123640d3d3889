#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Geometry.h"

struct SDL_Renderer;

namespace orb::render_internal {

/// The layers whose textures share an atlas of their own.
enum class AtlasLayer { World = 0, Overlay = 1, Count = 2 };

/// Draws geometry buffers straight through OpenGL ES 2 (WebGL in the page) on the context of an
/// SDL "opengles2" renderer drawing into its window: the buffer's vertices and indices go up as
/// they are, and its textures, packed into one atlas per layer, make a layer one draw call or a
/// few. Runs of spheres (DrawSphere) are shaded whole: four corners each, one draw call for the
/// run, the sphere found per pixel. SDL's renderer takes every vertex of every index apart and
/// issues a draw call for each texture change; with a box full of orbs that was most of a
/// frame's work in the page, and the spheres' triangles built on the CPU most of the rest.
/// Everything else (clearing, other layers, drawing into a texture target) stays SDL's.
///
/// Each Draw takes the GL state from SDL (what SDL queued is drawn first) and gives SDL's back
/// when it is done. Between BeginFrame and EndFrame the state is kept from one Draw to the next
/// instead, for layers that draw through this path one after another: one setup and one
/// hand-back for them all. Whoever draws through SDL in between calls GiveStateBack first.
class GlesPath {
 public:
  /// Compiles the path for `renderer`, whose GL context is current; nullptr (with one log line)
  /// when the context lacks what it needs.
  static std::unique_ptr<GlesPath> Make(SDL_Renderer* renderer);
  ~GlesPath();
  GlesPath(const GlesPath&) = delete;
  GlesPath& operator=(const GlesPath&) = delete;

  /// Draws `geometry` onto the window's w x h pixels after what SDL queued so far. `picture`
  /// is the layer's number for it (RenderLayer::PreparePicture; 0 when unknown): the same
  /// number as at the layer's last draw draws the buffers uploaded then, without building or
  /// uploading anything. Returns an error for the first part that could not be drawn, empty
  /// when all was.
  std::string Draw(const GeometryBuffer& geometry, AtlasLayer layer, int w, int h, std::uint64_t picture = 0);
  /// From now on a Draw leaves the GL state as it drew, for the next Draw to go on from.
  void BeginFrame();
  /// Gives SDL its GL state back now, if a Draw kept this path's; SDL may draw after it.
  void GiveStateBack();
  /// Gives SDL its state back, and every Draw after gives it back itself again.
  void EndFrame();
  /// Draw calls issued by the last Draw.
  int lastDrawCalls() const { return lastDrawCalls_; }

 private:
  struct Impl;
  explicit GlesPath(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  int lastDrawCalls_ = 0;
};

/// The path registered for a renderer (by the display that made both), or nullptr.
GlesPath* GlesPathFor(SDL_Renderer* renderer);
void RegisterGlesPath(SDL_Renderer* renderer, GlesPath* path);
void UnregisterGlesPath(SDL_Renderer* renderer);

}  // namespace orb::render_internal
