/*
 * Draws a geometry buffer in batch order, either whole through the renderer's GlesPath or batch by
 * batch through SDL's raw geometry call. The GL path is tried first, and SDL takes over when it
 * does not apply or refuses the buffer. TargetShadesSpheres makes the same renderer and window
 * test, so that a layer can decide before building whether to record spheres whole.
 */
#include "platform/render/internal/DrawGeometry.h"

#include <SDL.h>

#include <vector>

#include "platform/render/Texture.h"
#include "platform/render/internal/ClipQuads.h"
#include "platform/render/internal/SphereTriangles.h"

namespace orb::render_internal {

static_assert(sizeof(Rgba8) == sizeof(SDL_Color), "vertex colours are handed to SDL as SDL_Color");

namespace {
int g_drawCalls[static_cast<int>(AtlasLayer::Count)] = {};
}

int LastDrawCalls(AtlasLayer layer) { return g_drawCalls[static_cast<int>(layer)]; }

bool TargetShadesSpheres(const RenderContext& ctx) {
  return ctx.renderer && GlesPathFor(ctx.renderer) && !SDL_GetRenderTarget(ctx.renderer);
}

std::string DrawGeometry(const RenderContext& ctx, const GeometryBuffer& geometry, AtlasLayer layer,
                         std::uint64_t picture) {
  SDL_Renderer* renderer = ctx.renderer;
  int& calls = g_drawCalls[static_cast<int>(layer)];
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer, &blend);
  GlesPath* gles = GlesPathFor(renderer);
  if (gles && blend == SDL_BLENDMODE_BLEND && !SDL_GetRenderTarget(renderer)) {
    std::string error = gles->Draw(geometry, layer, ctx.width, ctx.height, picture);
    calls = gles->lastDrawCalls();
    if (error.empty()) return error;
    // A buffer the path cannot take goes through SDL.
  }
  // SDL draws next and relies on its own program and bindings, which a GL path that holds its
  // state between draws has replaced.
  if (gles) gles->GiveStateBack();
  // Drops the count of a GL attempt that was refused.
  calls = 0;
  std::string error;
  constexpr int kStride = static_cast<int>(sizeof(DrawVertex));
  SDL_Rect target{};
  SDL_RenderGetViewport(renderer, &target);
  static thread_local std::vector<DrawVertex> clipped;
  auto draw = [&](const GeometryBuffer& g, const DrawBatch& b) {
    if (b.indexCount == 0) return;
    SDL_Texture* tex = b.texture ? b.texture->Upload(renderer) : nullptr;
    if (b.texture && !tex) return;
    const DrawVertex* v = g.vertices().data() + b.firstVertex;
    const int* indices = g.indices().data() + b.firstIndex;
    // Indices count from the batch's first vertex, so the clipped copy can stand in for the
    // original vertices with the same indices.
    if (ClipQuadsToTarget(v, b.vertexCount, indices, b.indexCount, static_cast<float>(target.w),
                          static_cast<float>(target.h), clipped))
      v = clipped.data();
    // Our vertex keeps SDL's field order; the strided call reads each field where it lies.
    int rc = SDL_RenderGeometryRaw(renderer, tex, &v->x, kStride, reinterpret_cast<const SDL_Color*>(&v->color),
                                   kStride, &v->u, kStride, b.vertexCount, indices, b.indexCount, sizeof(int));
    // Only the first error is kept; later batches are still tried, and refused calls are counted
    // too.
    if (rc != 0 && error.empty()) error = SDL_GetError();
    ++calls;
  };
  static thread_local GeometryBuffer expanded;
  for (const DrawBatch& b : geometry.batches()) {
    if (b.sphereCount == 0) {
      draw(geometry, b);
      continue;
    }
    // Each run of spheres is expanded and drawn before the next batch, which keeps the
    // back-to-front order; the buffer is static so that its storage can be reused.
    expanded.Clear();
    for (int i = 0; i < b.sphereCount; ++i)
      AppendSphereTriangles(geometry.spheres()[static_cast<size_t>(b.firstSphere + i)], expanded);
    for (const DrawBatch& e : expanded.batches()) draw(expanded, e);
  }
  return error;
}

}  // namespace orb::render_internal
