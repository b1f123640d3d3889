#pragma once
#include <functional>

#include "platform/core/Engine.h"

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

  // The rest of the class (fields, requests, handlers) is the service's own.
};

}  // namespace orb
