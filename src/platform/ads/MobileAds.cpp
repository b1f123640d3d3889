/*
 * Hands the app identifier to the current engine's ad network and names the ad kinds.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/LocalAdNetwork.h"
#include "platform/core/Log.h"

namespace orb::ads {

void MobileAds::Initialize(const std::string& appId) {
  if (!Engine::HasCurrent()) {
    Log("ads: MobileAds::Initialize without a running engine; ads stay off");
    return;
  }
  // Until this has run, the network answers every load with "Mobile ads not initialised".
  Engine::Current().System<LocalAdNetwork>().Initialize(appId);
}

const char* KindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Banner: return "banner";
  }
  return "interstitial";
}

}  // namespace orb::ads
