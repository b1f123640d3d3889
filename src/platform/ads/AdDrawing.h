#pragma once
#include "platform/ads/AdLayout.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace orb {
class Texture;
}

namespace orb::ads {

/// An 8-bit colour with alpha.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// Fills a rounded rectangle, its colour running from `top` to `bottom`.
void FillRoundedBox(SDL_Renderer* renderer, PixelBox box, float radius, Rgba top, Rgba bottom);
/// Fills a circle of `radius` pixels around (cx, cy).
void FillCircle(SDL_Renderer* renderer, float cx, float cy, float radius, Rgba colour);

/// Text of the ad layers in DejaVu Sans, with glyph runs kept as textures whose renderer copy
/// is made once per renderer (a banner drawn every frame no longer makes, fills and frees a
/// texture for each of its texts each frame). Opens SDL_ttf if nobody has yet.
class AdText {
 public:
  AdText();
  ~AdText();
  AdText(const AdText&) = delete;
  AdText& operator=(const AdText&) = delete;

  /// Draws `utf8` centred on (cx, cy) at `pixelHeight`; logs once and draws nothing when the
  /// font cannot be opened.
  void DrawCentred(SDL_Renderer* renderer, const std::string& utf8, int pixelHeight, bool bold, Rgba colour, float cx,
                   float cy);

 private:
  TTF_Font* Font(int pixelHeight, bool bold);
  const Texture* Run(const std::string& utf8, int pixelHeight, bool bold, Rgba colour);

  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, bool, std::uint32_t>, std::unique_ptr<Texture>> runs_;
  bool failed_ = false;
};

}  // namespace orb::ads
