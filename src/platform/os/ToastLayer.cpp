#include "platform/os/ToastLayer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/os/Toast.h"
#include "platform/render/FontFiles.h"

namespace orb {
namespace {

constexpr SDL_Color kPillColor{24, 24, 28, 220};
constexpr SDL_Color kTextColor{255, 255, 255, 255};
constexpr int kArcSegments = 16;
constexpr float kPi = 3.14159265f;

// A pill is a rectangle with half-circle ends; drawn as one triangle fan around its centre.
void FillPill(SDL_Renderer* renderer, float cx, float cy, float width, float height) {
  const float r = height / 2;
  const float half = std::max(0.f, width / 2 - r);
  std::vector<SDL_Vertex> verts;
  verts.reserve(2 * (kArcSegments + 1) + 1);
  auto vertex = [](float x, float y) { return SDL_Vertex{{x, y}, kPillColor, {0, 0}}; };
  verts.push_back(vertex(cx, cy));
  for (int i = 0; i <= kArcSegments; ++i) {  // right end, top to bottom
    float a = -kPi / 2 + kPi * static_cast<float>(i) / kArcSegments;
    verts.push_back(vertex(cx + half + r * std::cos(a), cy + r * std::sin(a)));
  }
  for (int i = 0; i <= kArcSegments; ++i) {  // left end, bottom to top
    float a = kPi / 2 + kPi * static_cast<float>(i) / kArcSegments;
    verts.push_back(vertex(cx - half + r * std::cos(a), cy + r * std::sin(a)));
  }
  std::vector<int> indices;
  const int ring = static_cast<int>(verts.size()) - 1;
  for (int i = 0; i < ring; ++i) {
    indices.push_back(0);
    indices.push_back(1 + i);
    indices.push_back(1 + (i + 1) % ring);
  }
  SDL_BlendMode old;
  SDL_GetRenderDrawBlendMode(renderer, &old);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer, nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                     static_cast<int>(indices.size()));
  SDL_SetRenderDrawBlendMode(renderer, old);
}

}  // namespace

ToastLayer::ToastLayer(Engine&) {}

ToastLayer::~ToastLayer() {
  // TTF stays initialised for the process (other layers share it), so closing is always safe.
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

TTF_Font* ToastLayer::FontFor(int pixelHeight) {
  if (font_ && fontSize_ == pixelHeight) return font_;
  if (fontFailed_) return nullptr;
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    fontFailed_ = true;
    Log(std::string("toast: no text: TTF_Init failed: ") + TTF_GetError());
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(fonts::kRegular, pixelHeight);
  if (!font) {
    fontFailed_ = true;
    Log(std::string("toast: no font ") + fonts::kRegular + ": " + TTF_GetError());
    return nullptr;
  }
  if (font_) TTF_CloseFont(font_);
  font_ = font;
  fontSize_ = pixelHeight;
  return font_;
}

std::uint64_t ToastLayer::PreparePicture(const RenderContext&) { return Toast::Current() ? 0 : 1; }

bool ToastLayer::DrawsOnlyGeometry() const { return !Toast::Current(); }

void ToastLayer::Draw(RenderContext& ctx) {
  if (!ctx.renderer || ctx.width <= 0 || ctx.height <= 0) return;
  auto text = Toast::Current();
  if (!text) return;
  // Text height follows the screen so the pill reads the same in any window size.
  int fontSize = std::clamp(static_cast<int>(std::lround(ctx.height * 0.026)), 10, 72);
  TTF_Font* font = FontFor(fontSize);
  if (!font) return;

  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text->c_str(), kTextColor);
  if (!surface) return;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(ctx.renderer, surface);
  const float textW = static_cast<float>(surface->w);
  const float textH = static_cast<float>(surface->h);
  SDL_FreeSurface(surface);
  if (!texture) return;

  const float pillH = textH * 1.8f;
  const float pillW = std::min(textW + pillH, static_cast<float>(ctx.width) * 0.94f);
  const float cx = static_cast<float>(ctx.width) / 2;
  // Between the bottom of a centred menu card (the end screen's reaches 82% of the height) and
  // the top of a banner (92%).
  const float cy = static_cast<float>(ctx.height) * 0.885f;
  FillPill(ctx.renderer, cx, cy, pillW, pillH);

  const float shownW = std::min(textW, pillW - pillH / 2);  // very long text is squeezed in
  SDL_FRect dst{cx - shownW / 2, cy - textH / 2, shownW, textH};
  SDL_RenderCopyF(ctx.renderer, texture, nullptr, &dst);
  SDL_DestroyTexture(texture);
}

}  // namespace orb
