#include "platform/ads/AdObject.h"

#include "platform/ads/LocalAdNetwork.h"

namespace orb::ads {

AdObject::AdObject(AdKind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {
  if (!Engine::HasCurrent()) return;
  network_ = &Engine::Current().System<LocalAdNetwork>();
  id_ = network_->Register(*this);
}

AdObject::~AdObject() {
  // The derived events are gone by now; unregistering only drops the network's pointer.
  if (network_) network_->Unregister(*this);
}

void AdObject::LoadAd(const AdRequest& /*request*/) {
  if (destroyed_ || !network_) return;
  network_->RequestLoad(*this);
}

void AdObject::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  loaded_ = false;
  if (network_) network_->Unregister(*this);
  network_ = nullptr;
  ClearEvents();
}

}  // namespace orb::ads
