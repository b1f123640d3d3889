#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/Color.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace orb {

/// An RGBA8 pixel buffer that our code paints (straight alpha, rows top to bottom), shared by
/// std::shared_ptr and uploaded lazily to the renderer that draws it.
class Texture {
 public:
  /// How the texture combines with what is under it.
  enum class Blend { Alpha, Add, Multiply };

  /// A transparent black texture of w x h pixels (each at least 1).
  Texture(int w, int h);
  /// Frees the renderer's copy while that renderer lives.
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// A new texture whose pixel (x, y), x rightwards and y downwards from the top-left, is paint(x, y).
  static std::shared_ptr<Texture> Make(int w, int h, const std::function<Color(int x, int y)>& paint);

  /// Size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  /// Four bytes per pixel, R G B A, row by row from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// Out-of-range coordinates are ignored (Set) or read transparent black (Get).
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  /// Direct access for bulk painting; call MarkChanged() afterwards so the next draw re-uploads.
  std::uint8_t* mutablePixels() { return pixels_.data(); }
  void MarkChanged() { ++version_; }
  /// Counts the changes of the pixels, from 1.
  std::uint64_t version() const { return version_; }
  /// Unique in the run, never reused (an address is, once a texture is freed): what caches of
  /// uploaded pixels key on.
  std::uint64_t id() const { return id_; }

  /// Alpha blending by default; takes effect at the next draw.
  Blend blend() const { return blend_; }
  void SetBlend(Blend b);
  /// Linear filtering (default) for smooth scaling; false gives nearest-pixel sampling.
  bool linearFilter() const { return linearFilter_; }
  void SetLinearFilter(bool linear);

  /// The renderer's copy of this texture, made or refreshed on demand; nullptr (with one log
  /// line) when the renderer refuses it. Platform drawing code only; the pointer is valid until
  /// the next call with another renderer, a change to the pixels, or the renderer's end.
  SDL_Texture* Upload(SDL_Renderer* renderer) const;

 private:
  void ReleaseUpload() const;

  int width_ = 1, height_ = 1;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  std::uint64_t id_;
  Blend blend_ = Blend::Alpha;
  bool linearFilter_ = true;
  // The cached upload: which renderer (by its registry id, since addresses get reused) and
  // which pixel version it holds.
  mutable SDL_Texture* uploaded_ = nullptr;
  mutable std::uint64_t uploadedRenderer_ = 0;
  mutable SDL_Renderer* uploadedTo_ = nullptr;
  mutable std::uint64_t uploadedVersion_ = 0;
  mutable bool uploadedStateStale_ = true;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace orb
