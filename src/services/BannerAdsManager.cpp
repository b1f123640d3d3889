/*
 * Start picks the unit before requesting the banner, because the request builds its view from
 * `idBanner`.
 */
#include "services/BannerAdsManager.h"

namespace orb {

void BannerAdsManager::Start() {
  idApp = service_config::kAppId;
  idBanner = TEST_ADS ? service_config::kSampleBannerUnit : service_config::kBannerUnit;
  ads::MobileAds::Initialize(idApp);
  RequestBannerAd();
}

void BannerAdsManager::OnDestroy() { DestroyBannerAd(); }

BannerAdsManager::~BannerAdsManager() { DestroyBannerAd(); }

ads::AdRequest BannerAdsManager::AdRequestBuild() { return ads::AdRequest::Builder().Build(); }

void BannerAdsManager::RequestBannerAd() {
  DestroyBannerAd();
  adBanner = std::make_shared<ads::BannerView>(idBanner, ads::AdSize::Banner(), ads::AdPosition::Bottom);
  adBanner->LoadAd(AdRequestBuild());
}

void BannerAdsManager::DestroyBannerAd() {
  if (adBanner) adBanner->Destroy();
  // Dropping the pointer makes a repeated call do nothing, which matters because OnDestroy, the
  // destructor and each new request all come through here.
  adBanner.reset();
}

}  // namespace orb
