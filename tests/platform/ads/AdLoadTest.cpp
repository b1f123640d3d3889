/*
 * Drives ads through loading one iteration at a time and checks when the answer comes, on which
 * thread and to whom. A test subscribes handlers or the shared journal, calls LoadAd and steps
 * with Iterate. The answer is posted from the network's thread to a queue, and a drain on the main
 * thread then calls the handlers. Some tests stop between those stages to destroy, replace or
 * reload the ad. The counts of 29, 30 and 60 iterations rest on a load delay of 30, so they must
 * change together with it.
 */
#include "AdsTestSupport.h"
#include "platform/ads/BannerView.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orb::ads::testing {
namespace {

using AdLoadTest = AdsFixture;

struct LoadCase {
  const char* name;
  bool initialise;
  FillMode mode;
  // Counted from 1 after LoadAd: with 30, iterations 1 to 29 stay silent and the 30th delivers.
  int answeredAtIteration;
  const char* answer;
  bool loaded;
};

TEST_F(AdLoadTest, EachLoadIsAnsweredExactlyOnceAfterItsDelay) {
  const LoadCase cases[] = {
      // First: the network is initialised for good by the cases after it.
      {"not initialised", false, FillMode::Fill(), 1, "failed to load: Mobile ads not initialised", false},
      {"fill", true, FillMode::Fill(), 30, "loaded", true},
      {"fail", true, FillMode::Fail(), 30, "failed to load: No fill", false},
      {"no network", true, FillMode::None(), 1, "failed to load: Network error", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.initialise) MobileAds::Initialize("ca-app-pub-1~2");
    network.SetFillMode(c.mode);
    auto ad = std::make_shared<InterstitialAd>("unit");
    journal.Watch(*ad);
    ad->LoadAd(request);
    // For an answer at iteration 1 this asks for zero iterations, so the check below shows that
    // even an immediate failure is not delivered from inside LoadAd.
    Iterate(c.answeredAtIteration - 1);
    EXPECT_TRUE(journal.lines.empty());
    Iterate();
    EXPECT_EQ(journal.Take(), Lines{c.answer});
    EXPECT_EQ(ad->IsLoaded(), c.loaded);
    // Runs well past the delay of 30, so a second answer to the same load would show up here.
    Iterate(100);
    EXPECT_TRUE(journal.lines.empty()) << "a load is answered once";
  }
}

TEST_F(AdLoadTest, NotificationIsPostedByTheNetworkThreadAndHandledOnTheMainThread) {
  MobileAds::Initialize("ca-app-pub-1~2");
  const auto mainThread = std::this_thread::get_id();
  RewardedAd ad("unit");
  std::thread::id handlerThread, postedBy;
  int calls = 0;
  ad.OnAdLoaded.Subscribe([&] {
    ++calls;
    handlerThread = std::this_thread::get_id();
    // Read inside the handler, while the notification in question is the one being delivered.
    postedBy = network.notificationSource();
  });
  ad.LoadAd(request);
  Iterate(30);
  // Must stop the test on failure: if the handler never ran, postedBy would still be the default
  // id, which differs from the main thread's, and the EXPECT_NE below would pass for nothing.
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(handlerThread, mainThread);
  EXPECT_NE(postedBy, mainThread);
  EXPECT_EQ(postedBy, network.threadId());
}

TEST_F(AdLoadTest, DestroyedAdHearsNothingMore) {
  MobileAds::Initialize("ca-app-pub-1~2");
  // Destroyed while loading, and destroyed after the answer was posted but before the drain.
  for (bool answerAlreadyQueued : {false, true}) {
    SCOPED_TRACE(answerAlreadyQueued ? "answer queued" : "load pending");
    auto ad = std::make_shared<RewardedAd>("unit");
    journal.Watch(*ad);
    ad->LoadAd(request);
    // 29 iterations stop one short of the answer; the lone Tick then posts it without the drain
    // that Iterate would bring. With 10 the load still has 20 iterations to go.
    Iterate(answerAlreadyQueued ? 29 : 10);
    if (answerAlreadyQueued) network.Tick();  // the answer is now on its way to the queue
    ad->Destroy();
    network.DrainOnMainThread();
    // Requests made after Destroy must be silent too: neither a new load nor a "not ready" failure
    // may reach the journal.
    ad->LoadAd(request);
    ad->Show();
    Iterate(60);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(ad->IsLoaded());
  }
}

TEST_F(AdLoadTest, ReplacedAdIsReleasedAndItsPendingAnswerNeverArrives) {
  MobileAds::Initialize("ca-app-pub-1~2");
  // The old ad gets its own journal, so a late answer to it cannot be mistaken for the new ad's
  // "loaded".
  Journal oldJournal;
  auto ad = std::make_shared<InterstitialAd>("unit");
  std::weak_ptr<InterstitialAd> old = ad;
  oldJournal.Watch(*ad);
  ad->LoadAd(request);
  Iterate(10);
  ad = std::make_shared<InterstitialAd>("unit");  // dropped without Destroy()
  // The assignment dropped the last owner, so expiry here proves that a pending load does not keep
  // its ad alive.
  EXPECT_TRUE(old.expired());
  journal.Watch(*ad);
  ad->LoadAd(request);
  // Covers the 20 iterations the old load had left as well as the 30 of the new one.
  Iterate(60);
  EXPECT_TRUE(oldJournal.lines.empty());
  EXPECT_EQ(journal.Take(), Lines{"loaded"});
}

TEST_F(AdLoadTest, HandlerMayReleaseItsOwnAd) {
  // The manager's closed handler replaces the ad object it is called from.
  MobileAds::Initialize("ca-app-pub-1~2");
  auto ad = std::make_shared<RewardedAd>("unit");
  std::weak_ptr<RewardedAd> old = ad;
  int later = 0;
  // Captures the pointer by reference, so the assignment destroys the ad whose OnAdLoaded is
  // calling this handler. The delivery has to survive that and stop before the next handler.
  ad->OnAdLoaded.Subscribe([&] { ad = std::make_shared<RewardedAd>("unit"); });
  ad->OnAdLoaded.Subscribe([&] { ++later; });
  ad->LoadAd(request);
  Iterate(30);
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(later, 0) << "no handler of a released ad is called";
  ASSERT_TRUE(ad);
  EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(AdLoadTest, UnsubscribedHandlersAreNotCalled) {
  MobileAds::Initialize("ca-app-pub-1~2");
  InterstitialAd ad("unit");
  int first = 0, second = 0, third = 0;
  SubscriptionId secondId = 0, thirdId = 0;
  // The first handler removes itself and a later one while a notification is under way.
  SubscriptionId firstId = 0;
  // The ids are captured by reference because firstId gets its value only when Subscribe returns
  // and thirdId is assigned later still; both are set by the time the load is answered.
  firstId = ad.OnAdLoaded.Subscribe([&] {
    ++first;
    ad.OnAdLoaded.Unsubscribe(firstId);
    ad.OnAdLoaded.Unsubscribe(thirdId);
  });
  secondId = ad.OnAdLoaded.Subscribe([&] { ++second; });
  thirdId = ad.OnAdLoaded.Subscribe([&] { ++third; });
  ad.LoadAd(request);
  Iterate(30);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 0);
  ad.OnAdLoaded.Unsubscribe(secondId);
  ad.LoadAd(request);
  Iterate(30);
  // The sum stays at the 2 calls of the first round: by the second load all three handlers are
  // gone, so its answer reaches nobody.
  EXPECT_EQ(first + second + third, 2);
  EXPECT_EQ(ad.OnAdLoaded.handlerCount(), 0u);
}

TEST_F(AdLoadTest, ReloadFromAHandlerWaitsForTheNextDrain) {
  // With no network every load fails at once; a handler that reloads gets one answer per
  // iteration, never a burst inside one drain.
  MobileAds::Initialize("ca-app-pub-1~2");
  network.SetFillMode(FillMode::None());
  InterstitialAd ad("unit");
  int failures = 0;
  ad.OnAdFailedToLoad.Subscribe([&](const std::string&) {
    ++failures;
    // Runs inside the drain, so the new failure has to wait for the next iteration; the loop below
    // expects the count to grow by exactly one per Iterate.
    ad.LoadAd(request);
  });
  ad.LoadAd(request);
  for (int i = 1; i <= 20; ++i) {
    Iterate();
    ASSERT_EQ(failures, i);
  }
}

// Loads 64 ads under the given mode and returns one character per answer, in order of arrival: 'F'
// for a fill, '-' for no fill, '?' for another failure.
std::string RandomOutcomes(LocalAdNetwork& network, const std::function<void(int)>& iterate, FillMode mode) {
  network.SetFillMode(mode);
  // Keeps the ads alive until the final iterations are done, as a released ad would never report
  // its answer.
  std::vector<std::unique_ptr<InterstitialAd>> ads;
  std::string outcome;
  for (int i = 0; i < 64; ++i) {
    ads.push_back(std::make_unique<InterstitialAd>("unit"));
    auto& ad = *ads.back();
    ad.OnAdLoaded.Subscribe([&outcome] { outcome += 'F'; });
    ad.OnAdFailedToLoad.Subscribe([&outcome](const std::string& m) { outcome += m == "No fill" ? '-' : '?'; });
    ad.LoadAd(AdRequest::Builder().Build());
    // Advances 0, 1 or 2 iterations, so some loads start in the same frame and the first answers
    // come in while later ads are still being requested.
    iterate(i % 3);  // loads spread over frames
  }
  iterate(60);
  return outcome;
}

TEST_F(AdLoadTest, RandomFillIsReproduciblePerSeed) {
  MobileAds::Initialize("ca-app-pub-1~2");
  auto iterate = [this](int n) { Iterate(n); };
  std::string a = RandomOutcomes(network, iterate, FillMode::Random(7, 0.5));
  // Same network, same seed: setting the mode again must restart the random sequence, or this run
  // would carry on from where the first one ended.
  std::string b = RandomOutcomes(network, iterate, FillMode::Random(7, 0.5));
  std::string c = RandomOutcomes(network, iterate, FillMode::Random(8, 0.5));
  ASSERT_EQ(a.size(), 64u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  auto fills = std::count(a.begin(), a.end(), 'F');
  // With 64 loads at 0.5 the mean is 32 and the standard deviation 4, so the bounds lie four
  // deviations out. The seed is fixed, so the result does not vary between runs.
  EXPECT_GT(fills, 16);
  EXPECT_LT(fills, 48);
  EXPECT_EQ(RandomOutcomes(network, iterate, FillMode::Random(7, 0.0)), std::string(64, '-'));
  EXPECT_EQ(RandomOutcomes(network, iterate, FillMode::Random(7, 1.0)), std::string(64, 'F'));
}

TEST_F(AdLoadTest, FillModesByCommandLineName) {
  struct Case {
    const char* name;
    FillMode::Kind kind;
  };
  for (const auto& c : {Case{"fill", FillMode::Kind::Fill}, Case{"fail", FillMode::Kind::Fail},
                        Case{"none", FillMode::Kind::None}, Case{"random", FillMode::Kind::Random}}) {
    // The second argument is the seed, checked below for "random"; an unknown name gives an empty
    // result instead of a default mode.
    auto mode = FillMode::FromName(c.name, 99);
    ASSERT_TRUE(mode) << c.name;
    EXPECT_EQ(mode->kind, c.kind) << c.name;
  }
  EXPECT_EQ(FillMode::FromName("random", 99)->seed, 99u);
  EXPECT_FALSE(FillMode::FromName("sometimes", 1));
}

TEST_F(AdLoadTest, BannerAppearsOnceLoadedAndGoesWhenDestroyed) {
  MobileAds::Initialize("ca-app-pub-1~2");
  auto banner = std::make_shared<BannerView>("banner-unit", AdSize::Banner(), AdPosition::Bottom);
  banner->LoadAd(request);
  Iterate(29);
  EXPECT_TRUE(network.VisibleBanners().empty());
  Iterate();
  ASSERT_EQ(network.VisibleBanners().size(), 1u);
  // Taking the record also empties it, which is why the later check can expect nothing after the
  // refresh.
  auto shown = network.TakeShownAds();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_STREQ(KindName(shown[0].kind), "banner");
  EXPECT_EQ(shown[0].unit, "banner-unit");
  banner->LoadAd(request);  // a refresh keeps it on screen and is no new appearance
  Iterate(30);
  EXPECT_TRUE(network.TakeShownAds().empty());
  banner->Destroy();
  EXPECT_TRUE(network.VisibleBanners().empty());
}

// The record of shown ads for the runner's `state` stops at its bound between two reads.
TEST_F(AdLoadTest, TheRecordOfShownAdsIsBounded) {
  MobileAds::Initialize("ca-app-pub-1~2");
  // A delay of 1 lets the single Iterate in the loop load each banner, so each pass adds one
  // appearance to the record.
  network.SetLoadDelayFrames(1);
  const std::size_t limit = LocalAdNetwork::kMaxShownRecorded;
  for (std::size_t i = 0; i < limit + 3; ++i) {
    auto banner = std::make_shared<BannerView>(std::to_string(i), AdSize::Banner(), AdPosition::Bottom);
    banner->LoadAd(request);
    Iterate();
    banner->Destroy();
  }
  auto shown = network.TakeShownAds();
  ASSERT_EQ(shown.size(), limit);
  EXPECT_EQ(shown.front().unit, "0");
  // Units "0" to limit - 1 remain, so a full record drops the newcomers, here the last three, and
  // keeps the oldest.
  EXPECT_EQ(shown.back().unit, std::to_string(limit - 1));
  auto again = std::make_shared<BannerView>("again", AdSize::Banner(), AdPosition::Bottom);
  again->LoadAd(request);
  Iterate();
  shown = network.TakeShownAds();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].unit, "again");
}

TEST(AdLifetimeTest, AdOutlivingItsEngineTurnsInert) {
  // Declared outside the inner scope so that it outlives the engine.
  std::shared_ptr<RewardedAd> ad;
  {
    Engine engine;
    MobileAds::Initialize("ca-app-pub-1~2");
    ad = std::make_shared<RewardedAd>("unit");
    ad->LoadAd(AdRequest::Builder().Build());
    // Ticks without draining, so the engine is destroyed before any answer has been handed to the
    // ad.
    engine.System<LocalAdNetwork>().Tick();
  }
  int calls = 0;
  ad->OnAdFailedToShow.Subscribe([&](const std::string&) { ++calls; });
  ad->LoadAd(AdRequest::Builder().Build());
  // With an engine this would report "Ad not ready"; here neither it nor the ad's destruction at
  // the reset may call a handler.
  ad->Show();
  ad.reset();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace orb::ads::testing
