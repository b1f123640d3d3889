/*
 * Shows a loaded rewarded ad through the network and raises its events from the notices that come
 * back. A refused show is answered by a notice too, so the caller hears of it through
 * OnAdFailedToShow in a later drain, not inside Show().
 */
#include "platform/ads/RewardedAd.h"

#include "platform/ads/LocalAdNetwork.h"

namespace orb::ads {

RewardedAd::RewardedAd(const std::string& unitId) : AdObject(AdKind::Rewarded, unitId) {}

RewardedAd::~RewardedAd() = default;

void RewardedAd::Show() {
  LocalAdNetwork* net = network();
  if (!net) return;
  if (!IsLoaded()) {
    net->Post(id(), {Notice::Kind::FailedToShow, "Ad not ready", {}});
    return;
  }
  if (!net->BeginShow(*this)) {
    net->Post(id(), {Notice::Kind::FailedToShow, "Another ad is showing", {}});
    return;
  }
  // Only a show that began uses the ad up; after "Another ad is showing" it stays loaded.
  SetLoaded(false);
}

void RewardedAd::DeliverShowNotice(const Notice& notice) {
  EventRaiser key;
  switch (notice.kind) {
    case Notice::Kind::Opening: OnAdOpening.Raise(key); break;
    case Notice::Kind::FailedToShow: OnAdFailedToShow.Raise(key, notice.message); break;
    case Notice::Kind::EarnedReward: OnUserEarnedReward.Raise(key, notice.reward); break;
    case Notice::Kind::Closed: OnAdClosed.Raise(key); break;
    default: break;  // the load notices are the ad object's own
  }
}

void RewardedAd::ClearShowEvents() {
  EventRaiser key;
  OnAdOpening.Clear(key);
  OnAdFailedToShow.Clear(key);
  OnUserEarnedReward.Clear(key);
  OnAdClosed.Clear(key);
}

}  // namespace orb::ads
