/*
 * Loads one interstitial and one rewarded ad ahead of use and shows them on request, each with an
 * action to run later. Closing an ad drops its handlers and requests a replacement; a failed load
 * is retried on the same object first, then with a new one. The counts of show calls and repeat
 * requests live in PlayerPrefs and return to zero when a request notices a new day. Start has to
 * run first, since it sets instance and the unit ids.
 */
#include "services/AdmobAdsManager.h"

#include <limits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace orb {
namespace {

// Appends the decimal digits of `part` to `number`, without leading zeros.
int AppendDigits(int number, int part) {
  // A part of 7 gives scale 10 and a part of 12 gives 100; the "<=" in the loop makes 10 itself
  // count as two digits.
  int scale = 10;
  while (scale <= part) scale *= 10;
  return number * scale + part;
}

}  // namespace

// The year 2024, month 3 and day 7 give 20243, then 202437. SetNowTime only tests the number for
// equality.
int AdmobAdsManager::DayNumber(const LocalDate& date) {
  return AppendDigits(AppendDigits(date.year, date.month), date.day);
}

void AdmobAdsManager::CountPlayForInterstitial() {
  // A tampered or foreign preferences file can hold any int: the count neither wraps at the top
  // nor treats a negative odd count as even.
  int stored = PlayerPrefs::GetInt(PLAY_TIMES_WATCH_ADS_NAME);
  int n = stored == std::numeric_limits<int>::max() ? stored : stored + 1;
  PlayerPrefs::SetInt(PLAY_TIMES_WATCH_ADS_NAME, n);
  // A stored 0 becomes 1 and returns here; a stored 1 becomes 2, goes back to 0 and asks for an
  // ad. A stored -1 becomes 0, which returns too.
  if (n % 2 != 0 || n == 0) return;
  PlayerPrefs::SetInt(PLAY_TIMES_WATCH_ADS_NAME, 0);
  if (AdmobAdsManager* ads = instance.get()) ads->ShowInterstitialAd([] {});
}

ads::AdRequest AdmobAdsManager::AdRequestBuild() { return ads::AdRequest::Builder().Build(); }

void AdmobAdsManager::Start() {
  instance = Ref<AdmobAdsManager>(this);
  gameObject().engine().DontDestroyOnLoad(gameObject());
  // The remembered day is still 0, so this only takes the stored day over.
  SetNowTime(PlayerPrefs::GetInt(NOW_TIME_NAME));
  // The ids must be set before the two requests below, which build their ad objects from them.
  idApp = service_config::kAppId;
  idInterstitial = TEST_ADS ? service_config::kSampleInterstitialUnit : service_config::kInterstitialUnit;
  idReward = TEST_ADS ? service_config::kSampleRewardedUnit : service_config::kRewardedUnit;
  ads::MobileAds::Initialize(idApp);
  RequestInterstitialAd();
  RequestRewardAd();
}

// The handlers go first, so that nothing raised by Destroy can call back into this object.
void AdmobAdsManager::OnDestroy() {
  UnsubscribeInterstitial();
  UnsubscribeRewarded();
  DestroyInterstitialAd();
  if (adReward) adReward->Destroy();
  adReward.reset();
}

AdmobAdsManager::~AdmobAdsManager() {
  // An engine being torn down may skip OnDestroy; the network outlives its objects.
  UnsubscribeInterstitial();
  UnsubscribeRewarded();
}

void AdmobAdsManager::SetNowTime(int value) {
  if (value == _nowTime) return;
  // With no day remembered yet the counters are kept: at launch the stored counts must survive
  // until a request compares the stored day with today.
  if (_nowTime != 0) {
    PlayerPrefs::SetInt(WATCH_ADS_TIME_NAME, 0);
    PlayerPrefs::SetInt(INTER_REQUEST_TIME_NAME, 0);
    PlayerPrefs::SetInt(REWARD_REQUEST_TIME_NAME, 0);
  }
  PlayerPrefs::SetInt(NOW_TIME_NAME, value);
  _nowTime = value;
}

void AdmobAdsManager::setNowTime() { SetNowTime(DayNumber(gameObject().engine().Today())); }

void AdmobAdsManager::watchTimeAdd() {
  PlayerPrefs::SetInt(WATCH_ADS_TIME_NAME, PlayerPrefs::GetInt(WATCH_ADS_TIME_NAME) + 1);
}

// The test is strict: with a watchAdsTime of 10, a count of 10 still passes and 11 does not.
bool AdmobAdsManager::OverDailyLimit() { return PlayerPrefs::GetInt(WATCH_ADS_TIME_NAME) > watchAdsTime; }

// Takes today's date before testing the limit, so that an earlier day's count cannot block the
// request. At the limit it returns with the current ad and its handlers untouched.
void AdmobAdsManager::RequestInterstitialAd() {
  setNowTime();
  if (OverDailyLimit()) return;
  interstitial_reload_num = 0;
  UnsubscribeInterstitial();
  // The old object goes with its last handle, and the layer then delivers nothing more of it.
  adInterstitial = std::make_shared<ads::InterstitialAd>(idInterstitial);
  request_Interstitial = AdRequestBuild();
  adInterstitial->LoadAd(request_Interstitial);
  interstitialHandlers.loaded = adInterstitial->OnAdLoaded.Subscribe([this] { HandleOnAdLoaded(); });
  interstitialHandlers.failedToLoad =
      adInterstitial->OnAdFailedToLoad.Subscribe([this](const std::string& m) { HandleOnAdFailedToLoad(m); });
  interstitialHandlers.opening = adInterstitial->OnAdOpening.Subscribe([this] { HandleOnAdOpening(); });
  interstitialHandlers.closed = adInterstitial->OnAdClosed.Subscribe([this] { HandleOnAdClosed(); });
}

void AdmobAdsManager::RequestRewardAd() {
  setNowTime();
  if (OverDailyLimit()) return;
  reward_reload_num = 0;
  UnsubscribeRewarded();
  adReward = std::make_shared<ads::RewardedAd>(idReward);
  request_Reward = AdRequestBuild();
  adReward->LoadAd(request_Reward);
  rewardedHandlers.loaded = adReward->OnAdLoaded.Subscribe([this] { HandleRewardedAdLoaded(); });
  rewardedHandlers.failedToLoad =
      adReward->OnAdFailedToLoad.Subscribe([this](const std::string& m) { HandleRewardedAdFailedToLoad(m); });
  rewardedHandlers.opening = adReward->OnAdOpening.Subscribe([this] { HandleRewardedAdOpening(); });
  rewardedHandlers.failedToShow =
      adReward->OnAdFailedToShow.Subscribe([this](const std::string& m) { HandleRewardedAdFailedToShow(m); });
  rewardedHandlers.earned =
      adReward->OnUserEarnedReward.Subscribe([this](const ads::Reward& r) { HandleUserEarnedReward(r); });
  rewardedHandlers.closed = adReward->OnAdClosed.Subscribe([this] { HandleRewardedAdClosed(); });
}

void AdmobAdsManager::DestroyInterstitialAd() {
  if (adInterstitial) adInterstitial->Destroy();
  adInterstitial.reset();
}

// The action runs when the ad closes. Over the limit it is neither kept nor run, and an action
// kept from an earlier call stays in place.
void AdmobAdsManager::ShowInterstitialAd(std::function<void()> action) {
  if (OverDailyLimit()) return;
  watchTimeAdd();
  HandleInterstitial_Action = std::move(action);
  if (adInterstitial && adInterstitial->IsLoaded()) adInterstitial->Show();
}

// The action waits for the reward, not for the close. If the player closes the ad without earning
// it, the action stays unrun until the next accepted call overwrites it, before any ad is shown.
void AdmobAdsManager::ShowRewardAd(std::function<void()> action) {
  if (OverDailyLimit()) return;
  watchTimeAdd();
  HandleRewarded_Action = std::move(action);
  if (adReward && adReward->IsLoaded()) adReward->Show();
}

void AdmobAdsManager::RunOnce(std::function<void()>& kept) {
  // The action is moved out and a no-op put in its place before the call, so a repeated
  // notification runs nothing, and an action that asks for another ad can store a new one without
  // losing it.
  std::function<void()> action = std::move(kept);
  kept = [] {};
  if (action) action();
}

// The kept tokens belong to the current ad object, so this must run before adInterstitial is
// replaced or reset.
void AdmobAdsManager::UnsubscribeInterstitial() {
  if (adInterstitial) {
    adInterstitial->OnAdLoaded.Unsubscribe(interstitialHandlers.loaded);
    adInterstitial->OnAdFailedToLoad.Unsubscribe(interstitialHandlers.failedToLoad);
    adInterstitial->OnAdOpening.Unsubscribe(interstitialHandlers.opening);
    adInterstitial->OnAdClosed.Unsubscribe(interstitialHandlers.closed);
  }
  interstitialHandlers = {};
}

void AdmobAdsManager::UnsubscribeRewarded() {
  if (adReward) {
    adReward->OnAdLoaded.Unsubscribe(rewardedHandlers.loaded);
    adReward->OnAdFailedToLoad.Unsubscribe(rewardedHandlers.failedToLoad);
    adReward->OnAdOpening.Unsubscribe(rewardedHandlers.opening);
    adReward->OnAdFailedToShow.Unsubscribe(rewardedHandlers.failedToShow);
    adReward->OnUserEarnedReward.Unsubscribe(rewardedHandlers.earned);
    adReward->OnAdClosed.Unsubscribe(rewardedHandlers.closed);
  }
  rewardedHandlers = {};
}

// ---------------------------------------------------------------- interstitial notifications

void AdmobAdsManager::HandleOnAdLoaded() { interstitial_reload_num = 0; }

// Reloads the same object until the reload count reaches its maximum, then requests a new one,
// which sets that count back to 0. The stored count permits this while it is 3 or less, so
// starting from 0 it allows four new objects.
void AdmobAdsManager::HandleOnAdFailedToLoad(const std::string& /*message*/) {
  if (interstitial_reload_num >= interstitial_reload_num_MAX) {
    if (PlayerPrefs::GetInt(INTER_REQUEST_TIME_NAME) > 3) return;
    RequestInterstitialAd();
    // Read after the request, because the request may just have zeroed the count for a new day.
    PlayerPrefs::SetInt(INTER_REQUEST_TIME_NAME, PlayerPrefs::GetInt(INTER_REQUEST_TIME_NAME) + 1);
    return;
  }
  adInterstitial->LoadAd(request_Interstitial);
  ++interstitial_reload_num;
}

void AdmobAdsManager::HandleOnAdOpening() { interstitial_reload_num = 0; }

void AdmobAdsManager::HandleOnAdClosed() {
  // RequestInterstitialAd also unsubscribes, but not when it returns early at the daily limit;
  // this call covers that case.
  UnsubscribeInterstitial();
  RequestInterstitialAd();
  // Runs last, so the replacement has been requested before the action can ask for another ad.
  RunOnce(HandleInterstitial_Action);
}

// ---------------------------------------------------------------- rewarded notifications

void AdmobAdsManager::HandleRewardedAdLoaded() {}

// Works as the interstitial's failure handler does, with its own reload count and stored request
// count.
void AdmobAdsManager::HandleRewardedAdFailedToLoad(const std::string& /*message*/) {
  if (reward_reload_num >= reward_reload_num_MAX) {
    if (PlayerPrefs::GetInt(REWARD_REQUEST_TIME_NAME) > 3) return;
    RequestRewardAd();
    PlayerPrefs::SetInt(REWARD_REQUEST_TIME_NAME, PlayerPrefs::GetInt(REWARD_REQUEST_TIME_NAME) + 1);
    return;
  }
  adReward->LoadAd(request_Reward);
  ++reward_reload_num;
}

void AdmobAdsManager::HandleRewardedAdOpening() {
  Log("HandleRewardedAdOpening event received");
  // A successful load leaves this count alone; it returns to 0 here and in RequestRewardAd.
  reward_reload_num = 0;
}

void AdmobAdsManager::HandleRewardedAdFailedToShow(const std::string& message) {
  Log("HandleRewardedAdFailedToShow event received with message: " + message);
  // Left alone, the rewarded kind would stay empty until the next launch (no revive, no bomb):
  // replace it as a close would. Its handlers go first, so a close that follows finds none.
  UnsubscribeRewarded();
  RequestRewardAd();
}

void AdmobAdsManager::HandleUserEarnedReward(const ads::Reward& /*reward*/) { RunOnce(HandleRewarded_Action); }

void AdmobAdsManager::HandleRewardedAdClosed() {
  Log("HandleRewardedAdClosed event received");
  // The same order as for the interstitial, but no action runs here: that belongs to
  // HandleUserEarnedReward.
  UnsubscribeRewarded();
  RequestRewardAd();
}

}  // namespace orb
