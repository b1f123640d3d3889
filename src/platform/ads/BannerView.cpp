/*
 * Builds a banner on AdObject, whose constructor runs, registration included, before size and
 * position are stored.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/LocalAdNetwork.h"

namespace orb::ads {

BannerView::BannerView(const std::string& unitId, AdSize size, AdPosition position)
    : AdObject(AdKind::Banner, unitId), size_(size), position_(position) {}

BannerView::~BannerView() = default;

}  // namespace orb::ads
