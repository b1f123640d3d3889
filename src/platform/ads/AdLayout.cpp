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
  float w = static_cast<float>(width) * 0.86f;
  float h = std::min(static_cast<float>(height) * 0.62f, w * 1.45f);
  return {(static_cast<float>(width) - w) / 2, (static_cast<float>(height) - h) / 2, w, h};
}

}  // namespace orb::ads
