#pragma once
#include "platform/ads/AdObject.h"
#include "platform/ads/Event.h"

#include <string>

namespace orb::ads {

/// A full-screen ad shown between plays; it reports loaded, failed to load, opening and closed.
class InterstitialAd : public AdObject {
 public:
  /// An unloaded interstitial for `unitId`; hold it in a std::shared_ptr (see AdObject).
  explicit InterstitialAd(const std::string& unitId);
  ~InterstitialAd() override;

  /// Shows the loaded ad full-screen (opening, later closed); does nothing when none is loaded,
  /// it was already shown, or another full-screen ad is showing.
  void Show();

  Event<> OnAdOpening;
  Event<> OnAdClosed;

 private:
  void DeliverShowNotice(const Notice& notice) override;
  void ClearShowEvents() override;
};

}  // namespace orb::ads
