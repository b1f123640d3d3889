#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Engine.h"
#include "services/ServiceConfig.h"

namespace orb {

/// Keeps one interstitial and one rewarded ad loaded and shows them on request, within a daily
/// limit. Lives in the first scene and survives every scene load.
class AdmobAdsManager : public Behaviour {
 public:
  /// The live manager, or none (set when its scene starts).
  static inline Ref<AdmobAdsManager> instance;

  /// Shows the loaded interstitial if there is one; `action` runs once after it has closed.
  void ShowInterstitialAd(std::function<void()> action);
  /// Shows the loaded rewarded ad if there is one; `action` runs once, on the main thread, when
  /// the player earns the reward, and never otherwise.
  void ShowRewardAd(std::function<void()> action);

  /// Use the ad network's sample units instead of the app's own; authored, read at Start.
  bool TEST_ADS = service_config::kTestAds;

  /// Reload limit of one rewarded ad object.
  static constexpr int reward_reload_num_MAX = 50;
  /// Reload limit of one interstitial ad object.
  static constexpr int interstitial_reload_num_MAX = 50;
  /// Daily limit of the shown-ads counter: requests pass while it is at most this.
  static constexpr int watchAdsTime = 100;
  /// Preference key of the shown-ads counter.
  static constexpr const char* WATCH_ADS_TIME_NAME = "M_WATCH_ADS_TIME";
  /// Preference key of the day number stored at the last day change.
  static constexpr const char* NOW_TIME_NAME = "NOW_TIME";
  /// Preference key of the day's fresh interstitial requests after exhausted reloads.
  static constexpr const char* INTER_REQUEST_TIME_NAME = "INTER_REQUEST_TIME";
  /// Preference key of the day's fresh rewarded requests; the key text is the constant's name.
  static constexpr const char* REWARD_REQUEST_TIME_NAME = "REWARD_REQUEST_TIME_NAME";

  /// Preference key of the play counter: play-scene starts since the last interstitial request.
  static constexpr const char* PLAY_TIMES_WATCH_ADS_NAME = "_PlayTimesWatchAds";
  /// The play counter, run at every play-scene start: stores the stored count plus 1 (held at
  /// the largest int) and, when that is even and not 0, stores 0 and asks `instance`, if there
  /// is one, for an interstitial whose action does nothing. Odd counts, negative ones included,
  /// ask for nothing.
  static void CountPlayForInterstitial();

  /// The day number of `date`: year, month and day written without leading zeros, read as one
  /// integer (5 March 2024 gives 202435, so 11 January and 1 November 2024 coincide).
  static int DayNumber(const LocalDate& date);

  /// The remembered day number; 0 until set.
  int nowTime() const { return _nowTime; }
  /// The day-change rule: a value other than the remembered day stores itself under "NOW_TIME"
  /// and, unless the remembered day was 0, resets the day's three counters; an equal value
  /// writes nothing.
  void SetNowTime(int value);
  /// Runs the day-change rule with today's day number (Engine::Today()).
  void setNowTime();
  /// Raises the shown-ads counter "M_WATCH_ADS_TIME" by 1.
  void watchTimeAdd();
  /// Replaces the interstitial with a new one for `idInterstitial` and loads it, unless the
  /// daily limit is passed. The replaced object is released, so it sends nothing any more.
  void RequestInterstitialAd();
  /// The same for the rewarded ad and `idReward`.
  void RequestRewardAd();
  /// A fresh ad request with no targeting, keywords or extras.
  static ads::AdRequest AdRequestBuild();
  /// Releases the interstitial, if there is one; it sends no further notifications.
  void DestroyInterstitialAd();

  /// The current interstitial, or none before Start and after DestroyInterstitialAd.
  const std::shared_ptr<ads::InterstitialAd>& interstitial() const { return adInterstitial; }
  /// The current rewarded ad, or none before Start.
  const std::shared_ptr<ads::RewardedAd>& rewarded() const { return adReward; }
  /// The app identifier given to the SDK, set at Start (the same with and without TEST_ADS).
  const std::string& appId() const { return idApp; }
  /// The interstitial unit in use, set at Start.
  const std::string& interstitialUnit() const { return idInterstitial; }
  /// The rewarded unit in use, set at Start.
  const std::string& rewardedUnit() const { return idReward; }
  /// Immediate reloads of the current interstitial so far.
  int interstitialReloads() const { return interstitial_reload_num; }
  /// Immediate reloads of the current rewarded ad so far.
  int rewardReloads() const { return reward_reload_num; }

  /// Registers `instance`, keeps the object across scene loads, initialises the SDK and
  /// requests both ads.
  void Start() override;
  /// Releases both ad objects after unsubscribing every handler.
  void OnDestroy() override;
  /// Unsubscribes from both ads, also when an engine being torn down skipped OnDestroy.
  ~AdmobAdsManager() override;

 private:
  /// The subscriptions of the four interstitial handlers on the current interstitial.
  struct InterstitialHandlers {
    ads::SubscriptionId loaded = 0, failedToLoad = 0, opening = 0, closed = 0;
  };
  /// The subscriptions of the six rewarded handlers on the current rewarded ad.
  struct RewardedHandlers {
    ads::SubscriptionId loaded = 0, failedToLoad = 0, opening = 0, failedToShow = 0, earned = 0, closed = 0;
  };

  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const std::string& message);
  void HandleOnAdOpening();
  void HandleOnAdClosed();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& message);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const ads::Reward& reward);

  void UnsubscribeInterstitial();
  void UnsubscribeRewarded();
  /// Takes the kept action out, leaving one that does nothing, then runs it, so an action that
  /// asks for the next ad keeps the action it gives.
  static void RunOnce(std::function<void()>& kept);
  /// True while the shown-ads counter is above the daily limit.
  static bool OverDailyLimit();

  std::shared_ptr<ads::InterstitialAd> adInterstitial;
  std::shared_ptr<ads::RewardedAd> adReward;
  std::string idApp;
  std::string idInterstitial;
  std::string idReward;
  ads::AdRequest request_Reward = AdRequestBuild();
  ads::AdRequest request_Interstitial = AdRequestBuild();
  int reward_reload_num = 0;
  int interstitial_reload_num = 0;
  int _nowTime = 0;
  std::function<void()> HandleInterstitial_Action;
  std::function<void()> HandleRewarded_Action;
  InterstitialHandlers interstitialHandlers;
  RewardedHandlers rewardedHandlers;
};

}  // namespace orb
