#include "platform/render/internal/DrawGeometry.h"

#include <SDL.h>

#include <vector>

#include "platform/render/Texture.h"
#include "platform/render/internal/ClipQuads.h"

namespace orb::render_internal {

static_assert(sizeof(Rgba8) == sizeof(SDL_Color), "vertex colours are handed to SDL as SDL_Color");

std::string DrawGeometry(SDL_Renderer* renderer, const GeometryBuffer& geometry) {
  std::string error;
  const DrawVertex* verts = geometry.vertices().data();
  const int* indices = geometry.indices().data();
  constexpr int kStride = static_cast<int>(sizeof(DrawVertex));
  SDL_Rect target{};
  SDL_RenderGetViewport(renderer, &target);
  static thread_local std::vector<DrawVertex> clipped;
  for (const DrawBatch& b : geometry.batches()) {
    if (b.indexCount == 0) continue;
    SDL_Texture* tex = b.texture ? b.texture->Upload(renderer) : nullptr;
    if (b.texture && !tex) continue;
    const DrawVertex* v = verts + b.firstVertex;
    if (ClipQuadsToTarget(v, b.vertexCount, indices + b.firstIndex, b.indexCount, static_cast<float>(target.w),
                          static_cast<float>(target.h), clipped))
      v = clipped.data();
    // Our vertex keeps SDL's field order; the strided call reads each field where it lies.
    int rc = SDL_RenderGeometryRaw(renderer, tex, &v->x, kStride, reinterpret_cast<const SDL_Color*>(&v->color),
                                   kStride, &v->u, kStride, b.vertexCount, indices + b.firstIndex, b.indexCount,
                                   sizeof(int));
    if (rc != 0 && error.empty()) error = SDL_GetError();
  }
  return error;
}

}  // namespace orb::render_internal
