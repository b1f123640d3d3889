#include "AdsTestSupport.h"
#include "platform/ads/AdLayout.h"
#include "platform/ads/BannerLayer.h"
#include "platform/ads/BannerView.h"
#include "platform/render/Display.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orb::ads::testing {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
  int Sum() const { return r + g + b; }
  bool Black() const { return Sum() == 0; }
};

TEST(AdLayoutTest, BannerKeepsItsDpSizeAtTheBottomEdge) {
  struct Case {
    int w, h;
    PixelBox expected;
  };
  const Case cases[] = {
      {1080, 1920, {60, 1770, 960, 150}},  // 3 px per dp on a full-HD phone
      {540, 960, {30, 885, 480, 75}},      // the desktop window, half that
      {1080, 1080, {270, 1080 - 84.375f, 540, 84.375f}},  // a square target: the long side is capped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    PixelBox b = BannerPlacement(AdSize::Banner(), AdPosition::Bottom, c.w, c.h);
    EXPECT_FLOAT_EQ(b.x, c.expected.x);
    EXPECT_FLOAT_EQ(b.y, c.expected.y);
    EXPECT_FLOAT_EQ(b.w, c.expected.w);
    EXPECT_FLOAT_EQ(b.h, c.expected.h);
  }
  EXPECT_FLOAT_EQ(BannerPlacement(AdSize::Banner(), AdPosition::Top, 1080, 1920).y, 0);
}

/// The engine's ads drawn by the offscreen display, read back pixel by pixel.
class AdDrawTest : public AdsFixture {
 protected:
  void SetUp() override {
    MobileAds::Initialize("ca-app-pub-1~2");
    display = Display::OpenOffscreen(kW, kH);
    ASSERT_TRUE(display);
  }

  /// Draws every layer of the engine over a black frame and reads it back.
  void Draw() {
    display->DrawFrame(engine);
    ASSERT_TRUE(display->ReadPixels(0, 0, kW, kH, rgba));
  }
  Rgb Pixel(int x, int y) const {
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * kW + x) * 4;
    return {p[0], p[1], p[2]};
  }
  /// Pixels of the box darker than mid grey (text ink on a light strip).
  int DarkPixels(PixelBox b) const {
    int n = 0;
    for (int y = static_cast<int>(b.y); y < static_cast<int>(b.y + b.h); ++y)
      for (int x = static_cast<int>(b.x); x < static_cast<int>(b.x + b.w); ++x)
        if (Pixel(x, y).Sum() < 3 * 100) ++n;
    return n;
  }

  static constexpr int kW = 540, kH = 960;
  std::unique_ptr<Display> display;
  std::vector<std::uint8_t> rgba;
};

TEST_F(AdDrawTest, LoadedBannerIsAStripWithTextAtTheBottomOnly) {
  auto banner = std::make_shared<BannerView>("unit", AdSize::Banner(), AdPosition::Bottom);
  EXPECT_EQ(engine.System<BannerLayer>().LayerOrder(), 950);
  Draw();
  EXPECT_TRUE(Pixel(kW / 2, kH - 10).Black()) << "nothing before it has loaded";
  banner->LoadAd(request);
  Iterate(network.loadDelayFrames());
  Draw();
  PixelBox b = BannerPlacement(AdSize::Banner(), AdPosition::Bottom, kW, kH);
  Rgb inside = Pixel(static_cast<int>(b.x + 40), static_cast<int>(b.y + b.h - 6));
  EXPECT_GT(inside.r, 200);
  EXPECT_TRUE(Pixel(static_cast<int>(b.x) - 2, kH - 10).Black()) << "left of the strip";
  EXPECT_TRUE(Pixel(kW / 2, static_cast<int>(b.y) - 2).Black()) << "above the strip";
  EXPECT_GT(DarkPixels({b.x + b.w / 3, b.y + 4, b.w / 3, b.h - 8}), 50) << "the strip's text";
  banner->Destroy();
  Draw();
  EXPECT_TRUE(Pixel(kW / 2, kH - 10).Black());
}

TEST_F(AdDrawTest, FullScreenAdCoversTheTargetWhileItShows) {
  auto ad = std::make_shared<RewardedAd>("unit");
  ad->LoadAd(request);
  Iterate(network.loadDelayFrames());
  Draw();
  EXPECT_TRUE(Pixel(5, 5).Black());
  ad->Show();
  Draw();
  for (auto [x, y] : {std::pair{5, 5}, std::pair{kW - 5, kH - 5}, std::pair{kW / 2, kH / 2}})
    EXPECT_FALSE(Pixel(x, y).Black()) << x << "," << y;
  overlay.WatchToEnd();
  Draw();
  EXPECT_TRUE(Pixel(kW / 2, kH / 2).Black()) << "gone once closed";
}

TEST_F(AdDrawTest, CloseButtonAppearsWhenTheCountdownEnds) {
  auto ad = std::make_shared<InterstitialAd>("unit");
  ad->LoadAd(request);
  Iterate(network.loadDelayFrames());
  ad->Show();
  PixelBox close = CloseButtonBox(kW, kH);
  // A point of the button's white disc that the countdown pill, drawn dark, also covers.
  int x = static_cast<int>(close.x + close.w / 2), y = static_cast<int>(close.y + close.h - 3);
  Draw();
  EXPECT_LT(Pixel(x, y).Sum(), 3 * 200);
  Iterate(AdOverlay::kInterstitialSeconds * AdOverlay::kTicksPerSecond);
  Draw();
  EXPECT_GT(Pixel(x, y).Sum(), 3 * 230);
}

/// The full-screen ad drawn at a target's size: its art stays on the card and clear of the title,
/// in portrait and landscape alike.
class AdCardDrawTest : public AdsFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(AdCardDrawTest, ArtStaysOnTheCardAndOffTheTitle) {
  const auto [w, h] = GetParam();
  auto display = Display::OpenOffscreen(w, h);
  ASSERT_TRUE(display);
  MobileAds::Initialize("ca-app-pub-1~2");
  auto ad = std::make_shared<InterstitialAd>("unit");
  ad->LoadAd(request);
  Iterate(network.loadDelayFrames());
  ad->Show();
  display->DrawFrame(engine);
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(display->ReadPixels(0, 0, w, h, rgba));
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    return Rgb{p[0], p[1], p[2]};
  };
  const PixelBox card = AdCardBox(w, h);
  const PixelBox close = CloseButtonBox(w, h);
  // Off the card, below the countdown, there is only the dark backdrop: no halo or sun spills.
  int spilled = 0;
  for (int y = static_cast<int>(close.y + close.h) + 2; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool onCard = x >= card.x - 1 && x <= card.x + card.w + 1 && y >= card.y - 1 && y <= card.y + card.h + 1;
      if (!onCard && pixel(x, y).Sum() > 3 * 90) ++spilled;
    }
  EXPECT_EQ(spilled, 0) << "art drawn off the card";
  // The title's row shows no sun behind the white letters.
  int sunOnTitle = 0;
  const int titleY = static_cast<int>(card.y + card.h * 0.62f);
  for (int y = titleY - 3; y <= titleY + 3; ++y)
    for (int x = static_cast<int>(card.x); x < static_cast<int>(card.x + card.w); ++x) {
      Rgb p = pixel(x, y);
      if (p.r > 230 && p.g > 180 && p.b < 60) ++sunOnTitle;
    }
  EXPECT_EQ(sunOnTitle, 0) << "the sun lies behind the title";
  overlay.CloseNow();
}

INSTANTIATE_TEST_SUITE_P(Targets, AdCardDrawTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{390, 844}, std::pair{1080, 1920},
                                           std::pair{1080, 1080}, std::pair{1280, 720}, std::pair{1920, 1080},
                                           std::pair{1100, 500}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace orb::ads::testing
