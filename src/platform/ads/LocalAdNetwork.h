#pragma once
#include "platform/ads/AdObject.h"
#include "platform/ads/FillMode.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/NetworkThread.h"
#include "platform/ads/NotificationQueue.h"
#include "platform/core/Engine.h"
#include "platform/core/Order.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace orb::ads {

class BannerView;

/// The ad network behind the ads layer, one per engine (engine.System<LocalAdNetwork>()). It
/// answers each load after a delay counted in main-loop iterations, posts every notification
/// from a thread of its own, and hands them to the main thread in DrainOnMainThread(), so every
/// handler of an ad object runs on the main thread. The main loop, once per iteration:
///   network.Tick(); network.DrainOnMainThread();
///   engine.SetSuspended(engine.System<AdOverlay>().IsShowing()); engine.Frame(dt);
/// Both calls run whether or not the engine is suspended, so loads and the ad overlay's
/// countdown advance while a full-screen ad covers the game.
class LocalAdNetwork : public EngineSystem {
 public:
  /// Made by engine.System<LocalAdNetwork>(); the network thread starts with the first notification.
  explicit LocalAdNetwork(Engine& engine);
  /// Stops the network thread; ad objects still alive turn inert (no further notifications).
  ~LocalAdNetwork() override;
  int Order() const override { return order::system::kAdNetwork; }

  /// Applies to loads answered from now on, also ones already waiting. Random mode reseeds.
  void SetFillMode(FillMode mode);
  const FillMode& fillMode() const { return mode_; }
  /// Loop iterations between a load and its answer; at least 1. Default 30 (half a second).
  void SetLoadDelayFrames(int frames) { loadDelay_ = frames < 1 ? 1 : frames; }
  int loadDelayFrames() const { return loadDelay_; }

  /// One main-loop iteration: answers the loads that are due (their notifications go out
  /// through the network thread) and advances the ad overlay's countdown.
  void Tick();
  /// Waits for the network thread to post everything submitted so far, then runs those
  /// notifications in order on this, the main thread; returns how many ran. Notifications
  /// raised by the handlers themselves wait for the next drain.
  std::size_t DrainOnMainThread();

  /// Full-screen ads that opened and banners that appeared since the last call, in order; at
  /// most the first kMaxShownRecorded, so a run that never asks does not grow without limit.
  std::vector<ShownAd> TakeShownAds();
  /// Every loaded, not destroyed banner, in creation order (BannerLayer draws them).
  std::vector<const BannerView*> VisibleBanners() const;

  bool initialised() const { return initialised_; }
  /// The app identifier given to MobileAds::Initialize.
  const std::string& appId() const { return appId_; }
  /// Main-loop iterations counted by Tick().
  std::int64_t tickCount() const { return tick_; }
  /// The network thread's id once it has started.
  std::thread::id threadId() const { return thread_.id(); }
  /// While a handler runs inside DrainOnMainThread(): the thread that posted its notification.
  std::thread::id notificationSource() const { return queue_.currentSource(); }

  static constexpr int kDefaultLoadDelayFrames = 30;
  /// The most shown ads kept between two TakeShownAds() calls.
  static constexpr std::size_t kMaxShownRecorded = 10000;

 private:
  friend class AdObject;
  friend class InterstitialAd;
  friend class RewardedAd;
  friend class MobileAds;
  friend class AdOverlay;

  struct PendingLoad {
    AdId ad = 0;
    std::int64_t dueTick = 0;
  };

  void Initialize(const std::string& appId);
  AdId Register(AdObject& ad);
  void Unregister(AdObject& ad);
  void RequestLoad(AdObject& ad);
  /// Puts a full-screen ad on the overlay and posts opening; false when another one shows.
  bool BeginShow(AdObject& ad);
  /// Sends a notification for `ad` through the network thread to the queue.
  void Post(AdId ad, Notice notice);
  /// Runs on the main thread from the queue: delivers to the ad if it is still registered.
  void Deliver(AdId ad, const Notice& notice);
  bool DrawFill();
  void RecordShown(AdKind kind, const std::string& unit);

  Engine& engine_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  std::map<AdId, AdObject*> ads_;
  std::vector<PendingLoad> pending_;
  std::vector<ShownAd> shown_;
  FillMode mode_;
  std::mt19937_64 rng_{0};
  int loadDelay_ = kDefaultLoadDelayFrames;
  std::int64_t tick_ = 0;
  bool initialised_ = false;
  std::string appId_;
  NotificationQueue queue_;
  NetworkThread thread_;  // declared last: joined first, before the queue it posts to goes
};

}  // namespace orb::ads
