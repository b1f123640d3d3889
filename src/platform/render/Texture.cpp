/*
 * Keeps an image in main memory as RGBA bytes and makes an SDL copy of it only when a draw asks
 * for one. Painting and the state setters touch just the CPU side and leave a mark: version_ for
 * pixels, uploadedStateStale_ for blend and filter. Upload compares those marks with what the copy
 * holds and sends only what differs, so an unchanged texture costs a few comparisons per draw.
 */
#include "platform/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/internal/RendererRegistry.h"

namespace orb {

using render_internal::RendererAlive;
using render_internal::RendererId;

namespace {
std::uint64_t NextTextureId() {
  static std::uint64_t next = 0;  // textures are made on the main thread only
  return ++next;
}
}  // namespace

// pixels_ is sized from the clamped width_ and height_, which are declared before it and so are
// already set: Texture(0, 5) holds 1 x 5 pixels, 20 bytes.
Texture::Texture(int w, int h)
    : width_(std::max(1, w)), height_(std::max(1, h)), pixels_(static_cast<size_t>(width_) * height_ * 4, 0),
      id_(NextTextureId()) {}

Texture::~Texture() { ReleaseUpload(); }

std::shared_ptr<Texture> Texture::Make(int w, int h, const std::function<Color(int x, int y)>& paint) {
  auto t = std::make_shared<Texture>(w, h);
  std::uint8_t* p = t->pixels_.data();
  for (int y = 0; y < t->height_; ++y)
    for (int x = 0; x < t->width_; ++x, p += 4) {
      Rgba8 c = Rgba8::From(paint(x, y));
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  // No MarkChanged() is needed: version_ starts at 1 and uploadedVersion_ at 0, so the first
  // Upload sends the pixels anyway.
  return t;
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Rgba8 v = Rgba8::From(c);
  // In a texture 10 pixels wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = v.r, p[1] = v.g, p[2] = v.b, p[3] = v.a;
  MarkChanged();
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return Rgba8{p[0], p[1], p[2], p[3]}.ToColor();
}

void Texture::SetBlend(Blend b) {
  blend_ = b;
  uploadedStateStale_ = true;
}

void Texture::SetLinearFilter(bool linear) {
  linearFilter_ = linear;
  uploadedStateStale_ = true;
}

void Texture::ReleaseUpload() const {
  // A dead renderer already freed the handle together with itself.
  if (uploaded_ && RendererAlive(uploadedRenderer_)) SDL_DestroyTexture(uploaded_);
  uploaded_ = nullptr;
  uploadedRenderer_ = 0;
  uploadedTo_ = nullptr;
  uploadedVersion_ = 0;
}

SDL_Texture* Texture::Upload(SDL_Renderer* renderer) const {
  if (!renderer) return nullptr;
  std::uint64_t id = RendererId(renderer);
  // Registered renderers are told apart by id, since a new renderer may reuse a freed address;
  // one we did not make (id 0) only by its address.
  if (!uploaded_ || id != uploadedRenderer_ || renderer != uploadedTo_) {
    ReleaseUpload();
    uploaded_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!uploaded_) {
      Log(std::string("render: cannot make a texture: ") + SDL_GetError());
      return nullptr;
    }
    uploadedRenderer_ = id;
    uploadedTo_ = renderer;
    // A new SDL texture has SDL's own default modes, so blend and filter must be set again even if
    // they did not change.
    uploadedStateStale_ = true;
  }
  if (uploadedVersion_ != version_) {
    // The last argument is the row pitch in bytes; rows are packed without padding.
    SDL_UpdateTexture(uploaded_, nullptr, pixels_.data(), width_ * 4);
    uploadedVersion_ = version_;
  }
  if (uploadedStateStale_) {
    SDL_BlendMode mode = blend_ == Blend::Add        ? SDL_BLENDMODE_ADD
                         : blend_ == Blend::Multiply ? SDL_BLENDMODE_MOD
                                                     : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(uploaded_, mode);
    SDL_SetTextureScaleMode(uploaded_, linearFilter_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    uploadedStateStale_ = false;
  }
  return uploaded_;
}

}  // namespace orb
