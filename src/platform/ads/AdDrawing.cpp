/*
 * Draws the shapes and text of ads straight through an SDL renderer. Both shapes build a convex
 * outline in pixels and hand it to one triangle fan, which blends a vertical gradient over it.
 * Text goes through two caches: fonts by height and weight, and finished textures by string,
 * height, weight and colour, so a repeated label is rasterised once while it stays cached. When a
 * font cannot be had, text is skipped and the shapes still draw.
 */
#include "platform/ads/AdDrawing.h"

#include "platform/core/Log.h"
#include "platform/render/FontFiles.h"
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace orb::ads {
namespace {

// Number of rendered strings kept before the cache is emptied.
constexpr std::size_t kMaxRuns = 64;
constexpr float kPi = 3.14159265f;

SDL_Color ToSdl(Rgba c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// Blends each channel, alpha included, for t from 0 to 1: 200 towards 100 at t 0.25 gives 175. The
// arithmetic is in float so that a falling channel works too.
Rgba Mix(Rgba a, Rgba b, float t) {
  auto lerp = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
  };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// A convex outline fanned from its centre, coloured by height between `top` and `bottom`.
void FillFan(SDL_Renderer* renderer, const std::vector<SDL_FPoint>& outline, SDL_FPoint centre, float y0, float h,
             Rgba top, Rgba bottom) {
  if (outline.size() < 3) return;
  auto vertex = [&](SDL_FPoint p) {
    // A flat shape takes the top colour throughout, which avoids dividing by zero.
    float t = h > 0 ? std::clamp((p.y - y0) / h, 0.f, 1.f) : 0.f;
    return SDL_Vertex{p, ToSdl(Mix(top, bottom, t)), SDL_FPoint{0, 0}};
  };
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(outline.size() + 1);
  vertices.push_back(vertex(centre));
  for (auto p : outline) vertices.push_back(vertex(p));
  std::vector<int> indices;
  indices.reserve(outline.size() * 3);
  int n = static_cast<int>(outline.size());
  for (int i = 0; i < n; ++i) {
    indices.push_back(0);
    indices.push_back(1 + i);
    // The modulo closes the fan: with 36 outline points the last triangle joins vertex 36 back to
    // vertex 1, vertex 0 being the centre.
    indices.push_back(1 + (i + 1) % n);
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

}  // namespace

void FillRoundedBox(SDL_Renderer* renderer, PixelBox box, float radius, Rgba top, Rgba bottom) {
  // Larger radii would make the corner arcs overlap; a 200 by 40 box is held to 20, which gives a
  // pill.
  radius = std::clamp(radius, 0.f, std::min(box.w, box.h) / 2);
  constexpr int kArcSteps = 8;
  std::vector<SDL_FPoint> outline;
  // Corner centres clockwise from top-right; each arc sweeps a quarter turn.
  const SDL_FPoint corners[4] = {{box.x + box.w - radius, box.y + radius},
                                 {box.x + box.w - radius, box.y + box.h - radius},
                                 {box.x + radius, box.y + box.h - radius},
                                 {box.x + radius, box.y + radius}};
  for (int c = 0; c < 4; ++c) {
    // With y pointing down, minus a quarter turn points up, so the first arc runs from the top
    // edge to the right edge, and the outline's straight sides come from joining one arc's end to
    // the next one's start.
    float start = -kPi / 2 + c * kPi / 2;
    for (int i = 0; i <= kArcSteps; ++i) {
      float a = start + (kPi / 2) * i / kArcSteps;
      outline.push_back({corners[c].x + radius * std::cos(a), corners[c].y + radius * std::sin(a)});
    }
  }
  FillFan(renderer, outline, {box.x + box.w / 2, box.y + box.h / 2}, box.y, box.h, top, bottom);
}

void FillCircle(SDL_Renderer* renderer, float cx, float cy, float radius, Rgba colour) {
  // Bigger circles get more segments, about one per pixel of radius: 5 gives 12, 30 gives 30 and
  // 200 gives 64.
  int steps = std::clamp(static_cast<int>(radius), 12, 64);
  std::vector<SDL_FPoint> outline;
  for (int i = 0; i < steps; ++i) {
    float a = 2 * kPi * i / steps;
    outline.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  FillFan(renderer, outline, {cx, cy}, cy - radius, 2 * radius, colour, colour);
}

AdText::AdText() {
  // Opened once for the process and never closed here: other layers may share it.
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Log(std::string("ads: no text: TTF_Init failed: ") + TTF_GetError());
    failed_ = true;
  }
}

AdText::~AdText() {
  // Fonts belong to SDL_ttf's library; after someone else's TTF_Quit they are already gone.
  if (TTF_WasInit() > 0)
    for (auto& [key, font] : fonts_)
      if (font) TTF_CloseFont(font);
}

TTF_Font* AdText::Font(int pixelHeight, bool bold) {
  if (failed_) return nullptr;
  auto key = std::make_pair(pixelHeight, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(bold ? fonts::kBold : fonts::kRegular, pixelHeight);
  // A missing bold face falls back to the regular one, cached under the bold key.
  if (!font && bold) font = TTF_OpenFont(fonts::kRegular, pixelHeight);
  if (!font) {
    Log(std::string("ads: cannot open font ") + fonts::kRegular + ": " + TTF_GetError());
    // Ends all further attempts to open a font, so the failure is logged once and not on every
    // frame.
    failed_ = true;
  }
  fonts_[key] = font;
  return font;
}

// The returned texture belongs to the cache and may be destroyed by a later call that empties it,
// so use it before asking for another run.
const Texture* AdText::Run(const std::string& utf8, int pixelHeight, bool bold, Rgba colour) {
  // One integer makes the colour an easily compared part of the key: red 255, green 128, blue 0,
  // alpha 255 packs to 0xFF8000FF.
  std::uint32_t packed = (std::uint32_t{colour.r} << 24) | (std::uint32_t{colour.g} << 16) |
                         (std::uint32_t{colour.b} << 8) | colour.a;
  auto key = std::make_tuple(utf8, pixelHeight, bold, packed);
  if (auto it = runs_.find(key); it != runs_.end()) return it->second.get();
  TTF_Font* font = Font(pixelHeight, bold);
  if (!font) return nullptr;
  if (runs_.size() >= kMaxRuns) runs_.clear();
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), ToSdl(colour));
  if (!surface) return nullptr;
  // RGBA32 means the bytes lie in the order R, G, B, A on any machine, the layout copied below.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return nullptr;
  auto texture = std::make_unique<Texture>(rgba->w, rgba->h);
  const auto* from = static_cast<const std::uint8_t*>(rgba->pixels);
  // Copied row by row because a surface's pitch can be wider than its pixels, while the texture's
  // rows are packed tightly.
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(from + static_cast<size_t>(y) * rgba->pitch, static_cast<size_t>(rgba->w) * 4,
                texture->mutablePixels() + static_cast<size_t>(y) * rgba->w * 4);
  SDL_FreeSurface(rgba);
  texture->MarkChanged();
  // Drawn at its own size, as a texture made from the surface is: sampled nearest.
  texture->SetLinearFilter(false);
  return (runs_[key] = std::move(texture)).get();
}

void AdText::DrawCentred(SDL_Renderer* renderer, const std::string& utf8, int pixelHeight, bool bold, Rgba colour,
                         float cx, float cy) {
  if (utf8.empty() || pixelHeight < 1) return;
  const Texture* run = Run(utf8, pixelHeight, bold, colour);
  if (!run) return;
  SDL_Texture* texture = run->Upload(renderer);
  if (!texture) return;
  // Turns the centre into a top-left corner: a 100 by 20 run centred on (50, 50) starts at (0,
  // 40).
  SDL_FRect dst{cx - run->width() / 2.f, cy - run->height() / 2.f, static_cast<float>(run->width()),
                static_cast<float>(run->height())};
  SDL_RenderCopyF(renderer, texture, nullptr, &dst);
}

}  // namespace orb::ads
