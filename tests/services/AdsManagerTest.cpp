/*
 * Runs the interstitial, rewarded and banner managers against a local ad network whose load delay,
 * fill mode and date the tests control. Loads, closes and rewards are reported through the app's
 * main loop, so a test acts on an ad and then steps before it looks at the result. The managers
 * keep their day number, show count and request counts in the stored preferences, which the tests
 * both seed and read. Ad objects are told apart by id, and weak pointers show when a manager has
 * let one go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/LocalAdNetwork.h"
#include "services/AdmobAdsManager.h"
#include "services/BannerAdsManager.h"
#include "services/ServiceConfig.h"
#include "support/GameDriver.h"

namespace orb::test {
namespace {

using Lines = std::vector<std::string>;
// Frames between a load request and its answer. A new manager needs one more, because it sends its
// first requests only when it starts in the next frame.
constexpr int kDelay = 2;

/// Counts the load attempts of every ad object that the manager holds in turn. The failure that
/// makes the manager replace an object releases that object inside its own notification, so a
/// watcher subscribed after the manager misses exactly that one: it is counted by the
/// replacement instead.
struct LoadAttempts {
  // The ids of the objects in the order they were first seen.
  std::vector<ads::AdId> order;
  // Failures that reached the watcher's own handler, by object.
  std::map<ads::AdId, int> failuresSeen;
  // Objects replaced by a request from the test. No failure was missed for them, so nothing is
  // added to their count.
  std::vector<ads::AdId> replacedByCaller;

  template <class Ad>
  void Watch(const std::shared_ptr<Ad>& ad) {
    // The same object is subscribed to only once, or its failures would count double. Call this
    // after every step: an object that came and went between two calls would be missed.
    if (!ad || (!order.empty() && order.back() == ad->id())) return;
    order.push_back(ad->id());
    // The handler captures the id and not the ad, so the watcher does not keep a replaced ad
    // alive. It also holds a pointer to this struct, which has to stay in place while a watched ad
    // can still report.
    ad->OnAdFailedToLoad.Subscribe([this, id = ad->id()](const std::string&) { ++failuresSeen[id]; });
  }
  /// The test itself is about to replace the current object.
  void ReplacedByCaller() {
    if (!order.empty()) replacedByCaller.push_back(order.back());
  }
  /// Attempts of each object in order: the failures seen, plus the one that replaced it.
  std::vector<int> PerObject() const {
    std::vector<int> out;
    for (size_t i = 0; i < order.size(); ++i) {
      auto it = failuresSeen.find(order[i]);
      // An object with a successor that the test did not cause was replaced by its own last
      // failure, the one the watcher missed. With 50 failures seen this gives 51; the last object
      // in the list gets no such addition.
      bool byFailure = i + 1 < order.size() &&
                       std::find(replacedByCaller.begin(), replacedByCaller.end(), order[i]) == replacedByCaller.end();
      out.push_back((it == failuresSeen.end() ? 0 : it->second) + (byFailure ? 1 : 0));
    }
    return out;
  }
};

class AdsManagerTest : public ServicesFixture {
 protected:
  // Fixes the date before any manager exists, so the first request of every test sees 5 March
  // 2024, day number 202435, unless the test sets another.
  AdsManagerTest() {
    network.SetLoadDelayFrames(kDelay);
    engine.SetDate(LocalDate{2024, 3, 5});
  }

  /// The manager on a fresh object; it starts in the next Step.
  AdmobAdsManager& Make(bool testAds = true) {
    auto& m = engine.CreateObject("AdmobAdsManager").AddComponent<AdmobAdsManager>();
    // Set before the first step, since the manager picks its ad units when it starts.
    m.TEST_ADS = testAds;
    return m;
  }
  /// A started manager whose two ads have loaded (in fill mode).
  AdmobAdsManager& MakeLoaded() {
    AdmobAdsManager& m = Make();
    // One frame for the start and kDelay for the answers, three in all.
    Step(kDelay + 1);
    return m;
  }

  /// `n` frames of the app's main loop.
  void Step(int n = 1) { test::StepApp(engine, n); }

  static int Pref(const char* key) { return PlayerPrefs::GetInt(key); }

  // Bound to systems of the base fixture's engine, which is constructed before these members and
  // outlives them.
  ads::LocalAdNetwork& network = engine.System<ads::LocalAdNetwork>();
  ads::AdOverlay& overlay = engine.System<ads::AdOverlay>();
};

struct DayCase {
  LocalDate date;
  int number;
};

// The number is the decimal parts written one after another: 2024, 3 and 5 give 202435. Without
// padding, 11 January and 1 November 2024 both give 2024111.
TEST(AdsDayNumberTest, WritesYearMonthDayWithoutLeadingZeros) {
  const DayCase cases[] = {{{2024, 3, 5}, 202435},      {{2024, 12, 25}, 20241225}, {{2024, 1, 11}, 2024111},
                           {{2024, 11, 1}, 2024111},    {{2023, 10, 10}, 20231010}, {{2025, 1, 1}, 202511},
                           {{2024, 10, 31}, 20241031}};
  for (const DayCase& c : cases)
    EXPECT_EQ(AdmobAdsManager::DayNumber(c.date), c.number) << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

struct DayChangeCase {
  const char* name;
  int storedDay;  // 0: no "NOW_TIME" stored yet
  LocalDate today;
  bool countersReset;
  // The day number expected in the preferences after the first request.
  int storedAfter;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const DayChangeCase& c, std::ostream* os) { *os << c.name; }

class AdsDayChangeTest : public AdsManagerTest, public ::testing::WithParamInterface<DayChangeCase> {};

// The first request goes out when the manager starts, so everything is stored before the step.
// With no stored day the manager remembers today and keeps the counters; with a different day it
// clears all three; with an equal number it changes nothing, which includes two dates that share a
// number.
TEST_P(AdsDayChangeTest, FirstRequestOfALaunchAppliesTheDayChangeRule) {
  const DayChangeCase& c = GetParam();
  // Zero leaves the key absent, as on a first launch, instead of storing a zero.
  if (c.storedDay != 0) PlayerPrefs::SetInt("NOW_TIME", c.storedDay);
  PlayerPrefs::SetInt("M_WATCH_ADS_TIME", 7);
  PlayerPrefs::SetInt("INTER_REQUEST_TIME", 2);
  PlayerPrefs::SetInt("REWARD_REQUEST_TIME_NAME", 3);
  engine.SetDate(c.today);
  AdmobAdsManager& m = Make();
  Step();
  EXPECT_EQ(m.nowTime(), c.storedAfter);
  EXPECT_EQ(Pref("NOW_TIME"), c.storedAfter);
  EXPECT_EQ(Pref("M_WATCH_ADS_TIME"), c.countersReset ? 0 : 7);
  EXPECT_EQ(Pref("INTER_REQUEST_TIME"), c.countersReset ? 0 : 2);
  EXPECT_EQ(Pref("REWARD_REQUEST_TIME_NAME"), c.countersReset ? 0 : 3);
}

INSTANTIATE_TEST_SUITE_P(
    Days, AdsDayChangeTest,
    ::testing::Values(DayChangeCase{"FirstLaunchEver", 0, {2024, 3, 5}, false, 202435},
                      DayChangeCase{"January11ThenNovember1", 2024111, {2024, 11, 1}, false, 2024111},
                      DayChangeCase{"SameDay", 202435, {2024, 3, 5}, false, 202435},
                      DayChangeCase{"NextDay", 2024111, {2024, 11, 2}, true, 2024112},
                      DayChangeCase{"NewYear", 20241231, {2025, 1, 1}, true, 202511}),
    [](const ::testing::TestParamInfo<DayChangeCase>& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, ARequestOnTheRememberedDayWritesNothing) {
  AdmobAdsManager& m = MakeLoaded();
  PlayerPrefs::SetInt("NOW_TIME", 1);  // a marker: a store would overwrite it
  PlayerPrefs::SetInt("M_WATCH_ADS_TIME", 9);
  // The manager compares today with the day it holds in memory, so the marker in the preferences
  // neither triggers a reset nor is overwritten.
  m.RequestInterstitialAd();
  EXPECT_EQ(Pref("NOW_TIME"), 1);
  EXPECT_EQ(Pref("M_WATCH_ADS_TIME"), 9);
  // A new date makes the next request, of either kind, store the day and clear the show count.
  engine.SetDate(LocalDate{2024, 3, 6});
  m.RequestRewardAd();
  EXPECT_EQ(Pref("NOW_TIME"), 202436);
  EXPECT_EQ(Pref("M_WATCH_ADS_TIME"), 0);
}

struct UnitCase {
  bool testAds;
  const char* interstitial;
  const char* rewarded;
  const char* banner;
};
// The text is also the test's name suffix, through PrintToString in the instantiation, so it may
// hold only characters allowed in a test name.
void PrintTo(const UnitCase& c, std::ostream* os) { *os << (c.testAds ? "TestUnits" : "ReleaseUnits"); }

class AdsUnitTest : public AdsManagerTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(AdsUnitTest, TestSwitchPicksTheUnitsButTheAppIdentifierStays) {
  const UnitCase& c = GetParam();
  AdmobAdsManager& m = Make(c.testAds);
  auto& banner = engine.CreateObject("Banner").AddComponent<BannerAdsManager>();
  // The banner manager has a switch of its own, which must be set as well and before the step.
  banner.TEST_ADS = c.testAds;
  EXPECT_FALSE(AdmobAdsManager::instance) << "set when its scene starts";
  Step();
  EXPECT_EQ(AdmobAdsManager::instance.get(), &m);
  EXPECT_EQ(network.appId(), service_config::kAppId);
  EXPECT_EQ(m.appId(), service_config::kAppId);
  EXPECT_EQ(banner.appId(), service_config::kAppId);
  EXPECT_EQ(m.interstitialUnit(), c.interstitial);
  EXPECT_EQ(m.rewardedUnit(), c.rewarded);
  EXPECT_EQ(banner.bannerUnit(), c.banner);
  ASSERT_TRUE(m.interstitial() && m.rewarded() && banner.banner());
  EXPECT_EQ(m.interstitial()->unitId(), c.interstitial);
  EXPECT_EQ(m.rewarded()->unitId(), c.rewarded);
  EXPECT_EQ(banner.banner()->unitId(), c.banner);

  // An app identifier joins its two numbers with a tilde and an ad unit with a slash, so mixing up
  // the two kinds fails here.
  const std::regex appForm("ca-app-pub-[0-9]+~[0-9]+"), unitForm("ca-app-pub-[0-9]+/[0-9]+");
  EXPECT_TRUE(std::regex_match(m.appId(), appForm));
  for (const char* unit : {c.interstitial, c.rewarded, c.banner}) EXPECT_TRUE(std::regex_match(unit, unitForm)) << unit;
}

INSTANTIATE_TEST_SUITE_P(
    Units, AdsUnitTest,
    ::testing::Values(UnitCase{true, "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/5224354917",
                               "ca-app-pub-3940256099942544/6300978111"},
                      UnitCase{false, service_config::kInterstitialUnit, service_config::kRewardedUnit,
                               service_config::kBannerUnit}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return ::testing::PrintToString(info.param); });

TEST_F(AdsManagerTest, InterstitialCloseRequestsTheNextBeforeTheActionAndRunsItOnce) {
  AdmobAdsManager& m = MakeLoaded();
  // Held weakly, so that the test itself does not keep the shown ad alive and can see its release.
  std::weak_ptr<ads::InterstitialAd> shown = m.interstitial();
  const ads::AdId shownId = m.interstitial()->id();
  int runs = 0;
  bool nextAlreadyRequested = false;
  m.ShowInterstitialAd([&] {
    ++runs;
    // Evaluated while the action runs: a different id means the manager had already put the next
    // ad in place.
    nextAlreadyRequested = m.interstitial() && m.interstitial()->id() != shownId;
  });
  // The show is counted when it is asked for, not when the ad closes.
  EXPECT_EQ(Pref("M_WATCH_ADS_TIME"), 1);
  ASSERT_TRUE(overlay.IsShowing());
  Step();
  EXPECT_EQ(runs, 0) << "not before the close";
  overlay.WatchToEnd();
  Step();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(nextAlreadyRequested);
  EXPECT_TRUE(shown.expired()) << "the replaced interstitial is released";

  Step(kDelay + 1);
  ASSERT_TRUE(m.interstitial()->IsLoaded());
  // Goes round the manager, so no new action is stored. The close still reaches the manager's
  // handler, which must find nothing left to run.
  m.interstitial()->Show();  // a second close without a new ShowInterstitialAd
  overlay.CloseNow();
  Step(2);
  EXPECT_EQ(runs, 1);
}

// Both calls raise the daily show count although no ad is loaded, and their actions are not run
// later either.
TEST_F(AdsManagerTest, ShowingWithNothingLoadedCountsAndShowsNothing) {
  network.SetFillMode(ads::FillMode::Fail());
  AdmobAdsManager& m = Make();
  Step();
  int runs = 0;
  m.ShowInterstitialAd([&] { ++runs; });
  m.ShowRewardAd([&] { ++runs; });
  EXPECT_EQ(Pref("M_WATCH_ADS_TIME"), 2);
  EXPECT_FALSE(overlay.IsShowing());
  Step(5);
  EXPECT_EQ(runs, 0);
}

struct RewardCase {
  const char* name;
  bool watchToEnd;
  int runs;
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class AdsRewardTest : public AdsManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(AdsRewardTest, ActionRunsOnlyAtTheRewardAndTheCloseRequestsTheNext) {
  AdmobAdsManager& m = MakeLoaded();
  const ads::AdId shownId = m.rewarded()->id();
  int runs = 0;
  bool ranBeforeTheClose = false;
  m.ShowRewardAd([&] {
    ++runs;
    // The same id as the shown ad proves that the reward arrives before the close, since the close
    // is what replaces the object.
    ranBeforeTheClose = m.rewarded()->id() == shownId;
  });
  ASSERT_TRUE(overlay.IsShowing());
  Step();
  if (GetParam().watchToEnd)
    overlay.WatchToEnd();
  else
    overlay.CloseNow();
  // Both endings are reported in this frame: watching to the end gives the reward and then the
  // close, closing early gives the close alone.
  Step();
  EXPECT_EQ(runs, GetParam().runs);
  if (GetParam().runs) {
    EXPECT_TRUE(ranBeforeTheClose);
  }
  EXPECT_EQ(LogLinesStartingWith("Handle"),
            (Lines{"HandleRewardedAdOpening event received", "HandleRewardedAdClosed event received"}));
  ASSERT_TRUE(m.rewarded());
  EXPECT_NE(m.rewarded()->id(), shownId);
  Step(kDelay + 1);
  EXPECT_TRUE(m.rewarded()->IsLoaded());
  m.ShowRewardAd(nullptr);  // a missing action does nothing
  // This second reward must run neither an action already used in the watched case nor the one
  // left unrun in the case closed early.
  overlay.WatchToEnd();
  Step();
  EXPECT_EQ(runs, GetParam().runs) << "a kept action runs at most once";
}

INSTANTIATE_TEST_SUITE_P(Rewards, AdsRewardTest,
                         ::testing::Values(RewardCase{"Watched", true, 1}, RewardCase{"ClosedEarly", false, 0}),
                         [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, AFailedShowLogsAndRequestsTheNextRewardedAdOnce) {
  AdmobAdsManager& m = MakeLoaded();
  std::shared_ptr<ads::RewardedAd> failing = m.rewarded();  // held, so it can be shown later
  // The interstitial occupies the overlay, which makes the following rewarded show fail.
  m.ShowInterstitialAd([] {});
  ASSERT_TRUE(overlay.IsShowing());
  int runs = 0;
  m.ShowRewardAd([&] { ++runs; });  // another ad is showing
  Step();
  EXPECT_EQ(LogLinesStartingWith("Handle"),
            Lines{"HandleRewardedAdFailedToShow event received with message: Another ad is showing"});
  std::shared_ptr<ads::RewardedAd> replacement = m.rewarded();
  ASSERT_TRUE(replacement);
  EXPECT_NE(replacement, failing);
  // The manager has to take all six of its handlers off the failed ad. The test still holds the
  // object, so releasing it would not be enough to silence it.
  EXPECT_EQ(failing->OnAdLoaded.handlerCount() + failing->OnAdFailedToLoad.handlerCount() +
                failing->OnAdOpening.handlerCount() + failing->OnAdFailedToShow.handlerCount() +
                failing->OnUserEarnedReward.handlerCount() + failing->OnAdClosed.handlerCount(),
            0u);

  // Closing the interstitial frees the overlay, and the frames that follow let the replacement
  // finish loading.
  overlay.CloseNow();
  Step(kDelay + 1);
  ASSERT_TRUE(replacement->IsLoaded());
  ASSERT_TRUE(failing->IsLoaded()) << "it never showed";
  failing->Show();  // a close of the failed ad now reaches no handler of the manager
  overlay.WatchToEnd();
  Step(kDelay + 1);
  EXPECT_EQ(m.rewarded(), replacement) << "no second request";
  EXPECT_EQ(runs, 0);
  // Reading the log lines also removes them: the failure read above is not seen again, and an
  // empty list means no handler has written since.
  EXPECT_EQ(LogLinesStartingWith("Handle"), Lines{});

  m.ShowRewardAd([&] { ++runs; });
  overlay.WatchToEnd();
  Step();
  EXPECT_EQ(runs, 1) << "revive and bomb work again";
}

// Splits a frame in two: Tick lets the network decide its answers, DrainOnMainThread delivers
// them. Replacing the ads between the two leaves the old failures queued for objects that no
// longer exist.
TEST_F(AdsManagerTest, AReplacedAdIsReleasedAndItsLateNotificationIsLost) {
  network.SetFillMode(ads::FillMode::Fail());
  AdmobAdsManager& m = Make();
  Step();  // Start: both loads answer kDelay ticks later
  std::weak_ptr<ads::InterstitialAd> oldInterstitial = m.interstitial();
  std::weak_ptr<ads::RewardedAd> oldRewarded = m.rewarded();
  for (int i = 0; i < kDelay; ++i) network.Tick();  // both failures are on their way
  m.RequestInterstitialAd();
  m.RequestRewardAd();
  EXPECT_TRUE(oldInterstitial.expired());
  EXPECT_TRUE(oldRewarded.expired());
  network.DrainOnMainThread();
  EXPECT_EQ(m.interstitialReloads(), 0) << "the old failure would have reloaded the new interstitial";
  EXPECT_EQ(m.rewardReloads(), 0);
  // No start is involved this time, so kDelay frames are enough for the new ads to fail. The
  // reloads they trigger are not due yet, which keeps both counts at 1.
  Step(kDelay);
  EXPECT_EQ(m.interstitialReloads(), 1) << "the new one's own failure is handled";
  EXPECT_EQ(m.rewardReloads(), 1);
}

// A failed ad is reloaded 50 times on the same object, then replaced by a fresh request, of which
// four are allowed a day. With a delay of one frame the 5 times 51 loads take about 255 frames, so
// 400 cover the whole cycle.
TEST_F(AdsManagerTest, ReloadsThenAtMostFourFreshRequestsPerDay) {
  network.SetFillMode(ads::FillMode::Fail());
  network.SetLoadDelayFrames(1);
  AdmobAdsManager& m = Make();
  LoadAttempts inter, reward;
  auto run = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      Step();
      // Watched after each step, because a replacement happens within a frame.
      inter.Watch(m.interstitial());
      reward.Watch(m.rewarded());
    }
  };
  run(400);
  const std::vector<int> fiveObjects(5, 51);  // the first and 4 fresh requests; each 1 load + 50 reloads
  EXPECT_EQ(inter.PerObject(), fiveObjects);
  EXPECT_EQ(reward.PerObject(), fiveObjects);
  EXPECT_EQ(Pref("INTER_REQUEST_TIME"), 4);
  EXPECT_EQ(Pref("REWARD_REQUEST_TIME_NAME"), 4);
  run(100);
  EXPECT_EQ(inter.PerObject(), fiveObjects) << "nothing is under way any more";
  EXPECT_EQ(reward.PerObject(), fiveObjects);

  // The next day's first request resets the counters and the cycle starts again.
  engine.SetDate(LocalDate{2024, 3, 6});
  // Has to come before the request, while the last entry is still the object about to be replaced.
  inter.ReplacedByCaller();
  // Asks for an interstitial only, yet the day change clears the counters of both kinds.
  m.RequestInterstitialAd();
  EXPECT_EQ(Pref("INTER_REQUEST_TIME"), 0);
  EXPECT_EQ(Pref("REWARD_REQUEST_TIME_NAME"), 0);
  // Subscribes before the next step, so the new object's first failure is not missed.
  inter.Watch(m.interstitial());
  run(400);
  EXPECT_EQ(inter.PerObject(), std::vector<int>(10, 51)) << "the cycle repeats: 1 + 4 more objects";
  EXPECT_EQ(Pref("INTER_REQUEST_TIME"), 4);
}

TEST_F(AdsManagerTest, AFreshRequestStoppedAtTheShowLimitStillCounts) {
  network.SetFillMode(ads::FillMode::Fail());
  network.SetLoadDelayFrames(1);
  AdmobAdsManager& m = Make();
  LoadAttempts inter;
  for (int i = 0; i < 200; ++i) {
    Step();
    inter.Watch(m.interstitial());
    // Set while the first object is still reloading. Reloads ignore the show limit and run to 51
    // loads; the fresh request after them raises its counter first and is then refused.
    if (i == 10) PlayerPrefs::SetInt("M_WATCH_ADS_TIME", 101);
  }
  EXPECT_EQ(inter.PerObject(), std::vector<int>{51}) << "the fresh request stopped: no new object";
  EXPECT_EQ(Pref("INTER_REQUEST_TIME"), 1);
}

TEST_F(AdsManagerTest, DailyLimitPassesThe101stShowThenRefusesUntilTheNextDay) {
  // The same day number as the fixture's date, so the first request leaves the count of 100 alone.
  PlayerPrefs::SetInt("NOW_TIME", 202435);
  PlayerPrefs::SetInt("M_WATCH_ADS_TIME", 100);
  AdmobAdsManager& m = MakeLoaded();
  const ads::AdId shownId = m.rewarded()->id();
  int runs = 0;
  m.ShowRewardAd([&] { ++runs; });
  // A count of 100 still passes and becomes 101; from 101 on, requests and shows are refused until
  // the day changes.
  EXPECT_EQ(Pref("M_WATCH_ADS_TIME"), 101);
  ASSERT_TRUE(overlay.IsShowing());
  overlay.WatchToEnd();
  Step(kDelay + 1);
  EXPECT_EQ(runs, 1);
  // The refused request leaves the used ad in place, no longer loaded.
  EXPECT_EQ(m.rewarded()->id(), shownId) << "the request after the close is refused";
  EXPECT_FALSE(m.rewarded()->IsLoaded());

  ASSERT_TRUE(m.interstitial()->IsLoaded());
  // The interstitial is loaded, so only the limit can stop it. Refused shows are not counted, and
  // the count stays at 101.
  m.ShowInterstitialAd([&] { ++runs; });
  m.ShowRewardAd([&] { ++runs; });
  EXPECT_FALSE(overlay.IsShowing());
  EXPECT_EQ(Pref("M_WATCH_ADS_TIME"), 101);

  engine.SetDate(LocalDate{2024, 3, 6});
  // The day change is applied before the limit is checked; otherwise a manager at its limit could
  // never request again.
  m.RequestRewardAd();
  EXPECT_EQ(Pref("M_WATCH_ADS_TIME"), 0);
  Step(kDelay + 1);
  ASSERT_TRUE(m.rewarded()->IsLoaded());
  m.ShowRewardAd([&] { ++runs; });
  EXPECT_TRUE(overlay.IsShowing());
  EXPECT_EQ(Pref("M_WATCH_ADS_TIME"), 1);
}

TEST_F(AdsManagerTest, DestroyingTheManagerReleasesBothAds) {
  AdmobAdsManager& m = MakeLoaded();
  std::weak_ptr<ads::InterstitialAd> interstitial = m.interstitial();
  std::weak_ptr<ads::RewardedAd> rewarded = m.rewarded();
  // Destruction takes effect in the next step, when the manager must clear its static instance and
  // let both ads go.
  engine.Destroy(m.gameObject());
  Step();
  EXPECT_FALSE(AdmobAdsManager::instance);
  EXPECT_TRUE(interstitial.expired());
  EXPECT_TRUE(rewarded.expired());
}

TEST_F(AdsManagerTest, BannerShowsAtTheBottomWhileItsObjectLives) {
  GameObject& object = engine.CreateObject("Banner");
  auto& banner = object.AddComponent<BannerAdsManager>();
  Step();
  ASSERT_TRUE(banner.banner());
  EXPECT_EQ(banner.banner()->position(), ads::AdPosition::Bottom);
  EXPECT_EQ(banner.banner()->size().width, 320);
  EXPECT_EQ(banner.banner()->size().height, 50);
  Step(kDelay + 1);
  // The banner becomes visible by itself once loaded; nobody calls a show.
  EXPECT_EQ(network.VisibleBanners().size(), 1u);
  std::weak_ptr<ads::BannerView> shown = banner.banner();
  // Destroying the owner has to take the banner off the screen as well as release it.
  engine.Destroy(object);
  Step();
  EXPECT_TRUE(shown.expired());
  EXPECT_TRUE(network.VisibleBanners().empty());
}

}  // namespace
}  // namespace orb::test
