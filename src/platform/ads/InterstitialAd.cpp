/*
 * Shows a loaded interstitial through the ad network and raises its events from the opening and
 * closed notices that come back.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/LocalAdNetwork.h"

namespace orb::ads {

InterstitialAd::InterstitialAd(const std::string& unitId) : AdObject(AdKind::Interstitial, unitId) {}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::Show() {
  if (!IsLoaded() || !network()) return;
  // While another full-screen ad shows, BeginShow returns false and this ad stays loaded for a
  // later Show().
  if (network()->BeginShow(*this)) SetLoaded(false);
}

void InterstitialAd::DeliverShowNotice(const Notice& notice) {
  EventRaiser key;
  switch (notice.kind) {
    case Notice::Kind::Opening: OnAdOpening.Raise(key); break;
    case Notice::Kind::Closed: OnAdClosed.Raise(key); break;
    default: break;  // not notifications of this kind
  }
}

void InterstitialAd::ClearShowEvents() {
  EventRaiser key;
  OnAdOpening.Clear(key);
  OnAdClosed.Clear(key);
}

}  // namespace orb::ads
