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

void AdObject::Deliver(const Notice& notice) {
  EventRaiser key;
  switch (notice.kind) {
    case Notice::Kind::Loaded:
      loaded_ = true;
      OnAdLoaded.Raise(key);
      return;
    case Notice::Kind::FailedToLoad:
      // A banner's failed reload keeps the last ad on screen.
      if (kind_ != AdKind::Banner) loaded_ = false;
      OnAdFailedToLoad.Raise(key, notice.message);
      return;
    default:
      DeliverShowNotice(notice);
  }
}

void AdObject::ClearEvents() {
  EventRaiser key;
  OnAdLoaded.Clear(key);
  OnAdFailedToLoad.Clear(key);
  ClearShowEvents();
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
