#pragma once
#include <memory>
#include <string>

#include "platform/ads/BannerView.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/Engine.h"
#include "services/ServiceConfig.h"

namespace orb {

/// Shows a standard banner at the bottom of the screen for as long as its object exists.
class BannerAdsManager : public Behaviour {
 public:
  /// Use the ad network's sample banner unit; authored, read at Start.
  bool TEST_ADS = service_config::kTestAds;

  /// Initialises the SDK and requests the banner.
  void Start() override;
  /// Destroys the banner with the object.
  void OnDestroy() override;
  /// Destroys the banner, also when an engine being torn down skipped OnDestroy.
  ~BannerAdsManager() override;

  /// Replaces the banner with a new 320x50 one at the bottom for `idBanner` and loads it.
  void RequestBannerAd();
  /// A fresh ad request with no targeting, keywords or extras.
  static ads::AdRequest AdRequestBuild();
  /// Releases the banner if there is one; it disappears at once.
  void DestroyBannerAd();

  /// The banner shown, or none before the scene starts and after DestroyBannerAd.
  const std::shared_ptr<ads::BannerView>& banner() const { return adBanner; }
  /// The app identifier given to the SDK, set at Start.
  const std::string& appId() const { return idApp; }
  /// The banner unit in use, set at Start.
  const std::string& bannerUnit() const { return idBanner; }

 private:
  std::shared_ptr<ads::BannerView> adBanner;
  std::string idApp;
  std::string idBanner;
};

}  // namespace orb
