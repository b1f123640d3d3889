#include "platform/render/internal/DrawGeometry.h"

#include <SDL.h>

#include "platform/render/Texture.h"

namespace orb::render_internal {

static_assert(sizeof(Rgba8) == sizeof(SDL_Color), "vertex colours are handed to SDL as SDL_Color");

std::string DrawGeometry(SDL_Renderer* renderer, const GeometryBuffer& geometry) {
  std::string error;
  const DrawVertex* verts = geometry.vertices().data();
  const int* indices = geometry.indices().data();
  constexpr int kStride = static_cast<int>(sizeof(DrawVertex));
  for (const DrawBatch& b : geometry.batches()) {
    if (b.indexCount == 0) continue;
    SDL_Texture* tex = b.texture ? b.texture->Upload(renderer) : nullptr;
    if (b.texture && !tex) continue;
    const DrawVertex* v = verts + b.firstVertex;
    // Our vertex keeps SDL's field order; the strided call reads each field where it lies.
    int rc = SDL_RenderGeometryRaw(renderer, tex, &v->x, kStride, reinterpret_cast<const SDL_Color*>(&v->color),
                                   kStride, &v->u, kStride, b.vertexCount, indices + b.firstIndex, b.indexCount,
                                   sizeof(int));
    if (rc != 0 && error.empty()) error = SDL_GetError();
  }
  return error;
}

}  // namespace orb::render_internal
