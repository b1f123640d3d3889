/*
 * Follows full-screen ads from Show to close, with the countdown moved on by Iterate. Show and the
 * closing calls change the overlay at once, while the ad's notifications arrive in the next
 * iteration, so the tests check the overlay directly but iterate before they read the journal. An
 * ad leaves the screen through WatchToEnd, CloseNow, a tap on the close button or its own Destroy.
 * A rewarded ad pays once, when its countdown ends or is skipped by WatchToEnd.
 */
#include "AdsTestSupport.h"
#include "platform/ads/AdLayout.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

namespace orb::ads::testing {
namespace {

// One iteration is one overlay tick, so these are the Iterate counts that run a whole countdown.
constexpr int kRewardedTicks = AdOverlay::kRewardedSeconds * AdOverlay::kTicksPerSecond;
constexpr int kInterstitialTicks = AdOverlay::kInterstitialSeconds * AdOverlay::kTicksPerSecond;

class AdShowTest : public AdsFixture {
 protected:
  // Without this, loads would be answered with "Mobile ads not initialised" and Loaded would fail.
  AdShowTest() { MobileAds::Initialize("ca-app-pub-1~2"); }

  // Returns an ad that is ready to show and watched by the journal. The journal must be empty on
  // entry, because anything besides "loaded" fails the check; it is empty again on return.
  template <class Ad>
  std::shared_ptr<Ad> Loaded(const std::string& unit) {
    auto ad = std::make_shared<Ad>(unit);
    journal.Watch(*ad);
    ad->LoadAd(request);
    Iterate(network.loadDelayFrames());
    EXPECT_EQ(journal.Take(), Lines{"loaded"});
    return ad;
  }

  /// A press and release at the close button, through the overlay's pointer routing.
  bool TapClose() {
    PixelBox b = CloseButtonBox(engine.screenWidth(), engine.screenHeight());
    Vec2 at{b.x + b.w / 2, b.y + b.h / 2};
    bool down = overlay.OnPointer({PointerEvent::Phase::Down, at});
    bool up = overlay.OnPointer({PointerEvent::Phase::Up, at});
    // Tells whether the overlay took both events, not whether the ad closed: before the countdown
    // ends it returns true and the ad stays.
    return down && up;
  }
};

TEST_F(AdShowTest, WatchedRewardedAdEarnsThenCloses) {
  auto ad = Loaded<RewardedAd>("rewarded-unit");
  ad->Show();
  EXPECT_TRUE(overlay.IsShowing());
  EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
  Iterate();
  EXPECT_EQ(journal.Take(), Lines{"opening"});
  EXPECT_TRUE(overlay.WatchToEnd());
  EXPECT_FALSE(overlay.IsShowing());
  Iterate();
  EXPECT_EQ(journal.Take(), (Lines{"earned reward x1", "closed"}));
  // Runs the length of the countdown that WatchToEnd skipped, to show that its end does not pay a
  // second time.
  Iterate(kRewardedTicks);
  EXPECT_TRUE(journal.lines.empty());
  auto shown = network.TakeShownAds();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_STREQ(KindName(shown[0].kind), "rewarded");
  EXPECT_EQ(shown[0].unit, "rewarded-unit");
}

TEST_F(AdShowTest, ClosedEarlyEarnsNothing) {
  auto ad = Loaded<RewardedAd>("unit");
  ad->Show();
  // Stops one tick before the reward would be earned, the latest moment at which closing still
  // forfeits it.
  Iterate(kRewardedTicks - 1);
  EXPECT_TRUE(overlay.CloseNow());
  Iterate(2 * kRewardedTicks);
  EXPECT_EQ(journal.Take(), (Lines{"opening", "closed"}));
  EXPECT_FALSE(overlay.CloseNow());
}

TEST_F(AdShowTest, RewardedCountdownRunsOnTicksAndOffersCloseAtItsEnd) {
  auto ad = Loaded<RewardedAd>("unit");
  ad->Show();
  EXPECT_EQ(overlay.secondsLeft(), AdOverlay::kRewardedSeconds);
  Iterate(kRewardedTicks - 1);  // the engine runs no frame at all meanwhile
  // With a single tick left the count still reads 1, so it does not show 0 before the ad can be
  // closed.
  EXPECT_EQ(overlay.secondsLeft(), 1);
  EXPECT_TRUE(TapClose()) << "the overlay takes every pointer event";
  EXPECT_TRUE(overlay.IsShowing()) << "no close button before the countdown ends";
  EXPECT_EQ(journal.Take(), Lines{"opening"});
  // The last tick pays the reward but leaves the ad on screen; closing is a separate step.
  Iterate();
  EXPECT_EQ(journal.Take(), Lines{"earned reward x1"});
  EXPECT_TRUE(overlay.canClose());
  EXPECT_TRUE(overlay.WatchToEnd());  // already earned: closes without a second reward
  Iterate();
  EXPECT_EQ(journal.Take(), Lines{"closed"});
}

TEST_F(AdShowTest, InterstitialClosesFromItsCloseButton) {
  auto ad = Loaded<InterstitialAd>("inter-unit");
  ad->Show();
  Iterate(kInterstitialTicks - 1);
  EXPECT_FALSE(overlay.canClose());
  Iterate();
  ASSERT_TRUE(overlay.canClose());
  EXPECT_TRUE(TapClose());
  EXPECT_FALSE(overlay.IsShowing());
  EXPECT_FALSE(overlay.OnPointer({PointerEvent::Phase::Down, {10, 10}})) << "no ad, the game gets the pointer";
  Iterate();
  EXPECT_EQ(journal.Take(), (Lines{"opening", "closed"}));
}

TEST_F(AdShowTest, PressThatStartsOffTheCloseButtonDoesNotClose) {
  auto ad = Loaded<InterstitialAd>("unit");
  ad->Show();
  // Finishes the countdown first, so the place of the press is the only thing that can keep the ad
  // open.
  Iterate(kInterstitialTicks);
  PixelBox b = CloseButtonBox(engine.screenWidth(), engine.screenHeight());
  // Presses 40 left of and 40 below the button's box; the release then lands on its centre, which
  // alone must not count as a tap.
  overlay.OnPointer({PointerEvent::Phase::Down, {b.x - 40, b.y + b.h + 40}});
  overlay.OnPointer({PointerEvent::Phase::Up, {b.x + b.w / 2, b.y + b.h / 2}});
  EXPECT_TRUE(overlay.IsShowing());
}

TEST_F(AdShowTest, ShowWithoutALoadedAd) {
  RewardedAd rewarded("unit");
  journal.Watch(rewarded);
  rewarded.Show();
  InterstitialAd interstitial("unit");
  // The prefix would mark any line from the interstitial, so the single unprefixed line expected
  // below shows that its refused Show added nothing to the journal.
  journal.Watch(interstitial, "i:");
  interstitial.Show();
  EXPECT_FALSE(overlay.IsShowing());
  Iterate();
  EXPECT_EQ(journal.Take(), Lines{"failed to show: Ad not ready"});

  auto ad = Loaded<RewardedAd>("unit");
  ad->Show();
  // The first Show used the ad up, so this one fails as not ready, and no "closed" follows for the
  // ad on screen.
  ad->Show();  // already shown
  Iterate();
  EXPECT_EQ(journal.Take(), (Lines{"opening", "failed to show: Ad not ready"}));
}

TEST_F(AdShowTest, OnlyOneFullScreenAdShowsAtATime) {
  auto inter = Loaded<InterstitialAd>("inter-unit");
  auto rewarded = Loaded<RewardedAd>("rewarded-unit");
  rewarded->Show();
  inter->Show();
  Iterate();
  EXPECT_EQ(journal.Take(), Lines{"opening"});
  EXPECT_TRUE(inter->IsLoaded()) << "a refused show leaves the ad ready";
  EXPECT_EQ(overlay.showing()->unit, "rewarded-unit");
  // Frees the overlay at once: the next Show is accepted with no iteration in between.
  overlay.CloseNow();
  inter->Show();
  EXPECT_EQ(overlay.showing()->unit, "inter-unit");
}

TEST_F(AdShowTest, DestroyedWhileShowingLeavesQuietly) {
  auto ad = Loaded<RewardedAd>("unit");
  ad->Show();
  Iterate();
  // Discards "opening", so the final check sees only what comes after Destroy: neither a reward
  // nor a "closed".
  journal.Take();
  ad->Destroy();
  EXPECT_FALSE(overlay.IsShowing());
  EXPECT_FALSE(overlay.WatchToEnd());
  Iterate(2 * kRewardedTicks);
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(AdShowTest, ReleasedInsideItsClosedHandlerWhileTheNextIsRequested) {
  // What the manager does on closed: unsubscribe, replace the ad object, load the new one.
  auto ad = std::make_shared<InterstitialAd>("unit");
  std::weak_ptr<InterstitialAd> first = ad;
  int closed = 0, loaded = 0;
  std::function<void()> requestNext;
  // Captures itself by reference so that the closed handler can call it again; it has to outlive
  // the ads it makes.
  requestNext = [&] {
    ad = std::make_shared<InterstitialAd>("unit");
    ad->OnAdLoaded.Subscribe([&] { ++loaded; });
    ad->OnAdClosed.Subscribe([&] {
      ++closed;
      requestNext();
    });
    ad->LoadAd(request);
  };
  requestNext();
  // Points at the first requested ad; the one made at the top was already replaced by requestNext.
  first = ad;
  Iterate(30);
  ad->Show();
  overlay.WatchToEnd();
  // Delivers the closed notification, in which the handler releases this ad and requests the next,
  // whose load then needs the 30 iterations below.
  Iterate();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(first.expired());
  Iterate(30);
  EXPECT_EQ(loaded, 2);
  EXPECT_TRUE(ad->IsLoaded());
}

}  // namespace
}  // namespace orb::ads::testing
