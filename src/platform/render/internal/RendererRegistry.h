#pragma once
#include <cstdint>

struct SDL_Renderer;

namespace orb::render_internal {

/// Remembers which SDL renderers are alive, under ids that are never reused, so a cached
/// texture can tell whether its renderer still exists (SDL frees a renderer's textures with it).
/// Main thread only.
std::uint64_t RegisterRenderer(SDL_Renderer* renderer);
/// Call just before SDL_DestroyRenderer.
void UnregisterRenderer(SDL_Renderer* renderer);
/// The id of a live registered renderer, or 0 for one we did not make.
std::uint64_t RendererId(SDL_Renderer* renderer);
bool RendererAlive(std::uint64_t id);

}  // namespace orb::render_internal
