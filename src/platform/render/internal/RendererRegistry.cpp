/*
 * Keeps a list of live renderer pointers paired with ids counted up from 1, which the lookups walk
 * from pointer to id or from id to whether it is alive.
 */
#include "platform/render/internal/RendererRegistry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orb::render_internal {
namespace {

struct Registry {
  std::vector<std::pair<SDL_Renderer*, std::uint64_t>> live;
  std::uint64_t nextId = 1;
};

// Never destroyed: textures held in statics may ask during exit.
Registry& Get() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

std::uint64_t RegisterRenderer(SDL_Renderer* renderer) {
  // An address may be used again for a new renderer, so an entry left under it goes first and an
  // id kept from the old one reads as dead.
  UnregisterRenderer(renderer);
  Registry& r = Get();
  r.live.emplace_back(renderer, r.nextId);
  return r.nextId++;
}

void UnregisterRenderer(SDL_Renderer* renderer) {
  auto& live = Get().live;
  live.erase(std::remove_if(live.begin(), live.end(), [&](auto& e) { return e.first == renderer; }), live.end());
}

std::uint64_t RendererId(SDL_Renderer* renderer) {
  for (auto& e : Get().live)
    if (e.first == renderer) return e.second;
  return 0;
}

bool RendererAlive(std::uint64_t id) {
  if (id == 0) return false;
  for (auto& e : Get().live)
    if (e.second == id) return true;
  return false;
}

}  // namespace orb::render_internal
