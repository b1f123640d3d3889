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
/// Outside a frame each Draw takes the GL state from SDL (what SDL queued is drawn first) and
/// gives SDL's back when it is done. From BeginFrame on the state is kept from one Draw to the
/// next instead, and past EndFrame into the next frame, until GiveStateBack: a window whose
/// frames only this path draws hands no state over at all (in the page every GL call, and every
/// question asked of GL, is a call out of the wasm). Whoever draws through SDL, or has SDL
/// flush what it queued, calls GiveStateBack first, and ForgetSdlState when SDL's own state may
/// change (see there).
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
  /// With `clearFirst` the target is cleared to that colour before (even when `geometry` holds
  /// nothing).
  std::string Draw(const GeometryBuffer& geometry, AtlasLayer layer, int w, int h, std::uint64_t picture = 0,
                   const Rgba8* clearFirst = nullptr);
  /// From now on a Draw leaves the GL state as it drew, for the next Draw to go on from.
  void BeginFrame();
  /// Gives SDL its GL state back now, if this path holds it; SDL may draw after it.
  void GiveStateBack();
  /// The frame's draws are done: a Draw after this, outside a frame, starts from SDL's state
  /// and gives it back again. The state stays this path's until then (or GiveStateBack), for
  /// the next frame to go on from.
  void EndFrame();
  /// Gives SDL its state back and forgets what it was, for when SDL's state may change without
  /// a draw (a clear, a new viewport or target) or may have changed unseen: the frame's next
  /// Draw has SDL set its state again. Otherwise a frame's first Draw goes on from the state
  /// the frame before gave back when SDL drew nothing since (every SDL draw points SDL's vertex
  /// arrays anew, which the Draw sees): SDL draws no triangle then, and the clear is this path's.
  void ForgetSdlState();
  /// Whether GL is in this path's state (SDL has queued nothing since it took it).
  bool holdsState() const;
  /// Times a Draw had SDL set its state (the others went on from the state given back).
  std::uint64_t stateSetups() const;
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
