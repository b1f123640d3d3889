#include "platform/ads/InterstitialAd.h"

#include "platform/ads/LocalAdNetwork.h"

namespace orb::ads {

InterstitialAd::InterstitialAd(const std::string& unitId) : AdObject(AdKind::Interstitial, unitId) {}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::Show() {
  if (!IsLoaded() || !network()) return;
  if (network()->BeginShow(*this)) SetLoaded(false);
}

void InterstitialAd::Deliver(const Notice& notice) {
  EventRaiser key;
  switch (notice.kind) {
    case Notice::Kind::Loaded:
      SetLoaded(true);
      OnAdLoaded.Raise(key);
      break;
    case Notice::Kind::FailedToLoad:
      SetLoaded(false);
      OnAdFailedToLoad.Raise(key, notice.message);
      break;
    case Notice::Kind::Opening: OnAdOpening.Raise(key); break;
    case Notice::Kind::Closed: OnAdClosed.Raise(key); break;
    case Notice::Kind::FailedToShow:
    case Notice::Kind::EarnedReward: break;  // not notifications of this kind
  }
}

void InterstitialAd::ClearEvents() {
  EventRaiser key;
  OnAdLoaded.Clear(key);
  OnAdFailedToLoad.Clear(key);
  OnAdOpening.Clear(key);
  OnAdClosed.Clear(key);
}

}  // namespace orb::ads
