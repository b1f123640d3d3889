#pragma once
#include "platform/ads/AdObject.h"
#include "platform/ads/Event.h"

#include <string>

namespace orb::ads {

/// A full-screen ad that grants a reward when watched to its end; it reports loaded, failed to
/// load, opening, failed to show, user earned reward and closed.
class RewardedAd : public AdObject {
 public:
  /// An unloaded rewarded ad for `unitId`; hold it in a std::shared_ptr (see AdObject).
  explicit RewardedAd(const std::string& unitId);
  ~RewardedAd() override;

  /// Shows the loaded ad full-screen; when none is loaded or it was already shown, failed to
  /// show ("Ad not ready") follows instead, and while another full-screen ad shows, failed to
  /// show ("Another ad is showing").
  void Show();

  Event<> OnAdOpening;
  /// Carries why the ad could not show.
  Event<std::string> OnAdFailedToShow;
  /// Raised once per showing, when the ad has run to its end; before closed.
  Event<Reward> OnUserEarnedReward;
  Event<> OnAdClosed;

 private:
  void DeliverShowNotice(const Notice& notice) override;
  void ClearShowEvents() override;
};

}  // namespace orb::ads
