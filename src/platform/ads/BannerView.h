#pragma once
#include "platform/ads/AdObject.h"
#include "platform/ads/Event.h"

#include <string>

namespace orb::ads {

/// A banner held to one screen edge; BannerLayer draws it from its first filled load until it
/// is destroyed (a later failed reload keeps the last ad on screen).
class BannerView : public AdObject {
 public:
  /// An unloaded banner of `size` dp at `position`; hold it in a std::shared_ptr (see AdObject).
  BannerView(const std::string& unitId, AdSize size, AdPosition position);
  ~BannerView() override;

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

  // The manager needs no banner notifications; tests and tools may watch the load events.

 private:
  /// A banner neither opens nor closes: it has no events of its own.
  void DeliverShowNotice(const Notice&) override {}
  void ClearShowEvents() override {}

  AdSize size_;
  AdPosition position_;
};

}  // namespace orb::ads
