#include "platform/ads/BannerView.h"

#include "platform/ads/LocalAdNetwork.h"

namespace orb::ads {

BannerView::BannerView(const std::string& unitId, AdSize size, AdPosition position)
    : AdObject(AdKind::Banner, unitId), size_(size), position_(position) {}

BannerView::~BannerView() = default;

void BannerView::Deliver(const Notice& notice) {
  EventRaiser key;
  switch (notice.kind) {
    case Notice::Kind::Loaded:
      SetLoaded(true);
      OnAdLoaded.Raise(key);
      break;
    case Notice::Kind::FailedToLoad: OnAdFailedToLoad.Raise(key, notice.message); break;
    default: break;  // a banner neither opens nor closes
  }
}

void BannerView::ClearEvents() {
  EventRaiser key;
  OnAdLoaded.Clear(key);
  OnAdFailedToLoad.Clear(key);
}

}  // namespace orb::ads
