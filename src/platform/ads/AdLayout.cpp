#include "platform/ads/AdLayout.h"

#include <algorithm>

namespace orb::ads {

float DpScale(int width, int height) {
  // A 1080 by 1920 phone draws 3 pixels per dp; smaller or oddly shaped targets shrink evenly.
  float s = 3.f * std::min(static_cast<float>(width) / 1080.f, static_cast<float>(height) / 1920.f);
  return s > 0 ? s : 1.f;
}

PixelBox BannerPlacement(AdSize size, AdPosition position, int width, int height) {
  float s = DpScale(width, height);
  float w = static_cast<float>(size.width) * s;
  float h = static_cast<float>(size.height) * s;
  float x = (static_cast<float>(width) - w) / 2;
  float y = position == AdPosition::Bottom ? static_cast<float>(height) - h : 0.f;
  return {x, y, w, h};
}

PixelBox CloseButtonBox(int width, int height) {
  float s = DpScale(width, height);
  float side = 40 * s, margin = 16 * s;
  return {static_cast<float>(width) - margin - side, margin, side, side};
}

PixelBox AdCardBox(int width, int height) {
  // The card's art is laid out for a portrait card (as tall as 1.28 of its width or more), so on
  // a square or landscape target the card narrows instead of stretching across.
  float h = std::min(static_cast<float>(height) * 0.62f, static_cast<float>(width) * 0.86f * 1.45f);
  float w = std::min(static_cast<float>(width) * 0.86f, h / 1.28f);
  return {(static_cast<float>(width) - w) / 2, (static_cast<float>(height) - h) / 2, w, h};
}

}  // namespace orb::ads
