#pragma once
#include "platform/ads/MobileAds.h"
#include "platform/core/Math.h"

namespace orb::ads {

/// A rectangle in target pixels, origin top-left.
struct PixelBox {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

/// Pixels per dp on a w by h target: 3 on a 1080 by 1920 phone, scaled down with the screen.
float DpScale(int width, int height);

/// Where a banner of `size` dp at `position` lands: centred horizontally, flush with its edge.
PixelBox BannerPlacement(AdSize size, AdPosition position, int width, int height);

/// The full-screen ad's close button on a w by h target (top-right corner).
PixelBox CloseButtonBox(int width, int height);

/// The full-screen ad's card, centred on a w by h target.
PixelBox AdCardBox(int width, int height);

}  // namespace orb::ads
