#include "platform/ads/LocalAdNetwork.h"

#include "platform/ads/AdOverlay.h"
#include "platform/ads/BannerLayer.h"
#include "platform/ads/BannerView.h"
#include "platform/core/Log.h"

#include <atomic>
#include <cassert>
#include <utility>

namespace orb::ads {
namespace {

// Run-wide, so an id outlives its network and is never handed to a later object.
std::atomic<AdId> g_nextAdId{1};

}  // namespace

LocalAdNetwork::LocalAdNetwork(Engine& engine) : engine_(engine) {}

LocalAdNetwork::~LocalAdNetwork() {
  // Joined before anything else goes, so no job posts into a dying queue.
  thread_.WaitIdle();
  queue_.Clear();
  for (auto& [id, ad] : ads_) ad->network_ = nullptr;
  ads_.clear();
}

void LocalAdNetwork::SetFillMode(FillMode mode) {
  mode_ = mode;
  if (mode_.kind == FillMode::Kind::Random) rng_.seed(mode_.seed);
}

void LocalAdNetwork::Initialize(const std::string& appId) {
  initialised_ = true;
  appId_ = appId;
}

AdId LocalAdNetwork::Register(AdObject& ad) {
  AdId id = g_nextAdId.fetch_add(1);
  ads_[id] = &ad;
  // The layers exist as soon as something could need them, so the display and the input
  // routing find them without the game knowing about them.
  if (ad.kind() == AdKind::Banner)
    engine_.System<BannerLayer>();
  else
    engine_.System<AdOverlay>();
  return id;
}

void LocalAdNetwork::Unregister(AdObject& ad) {
  auto it = ads_.find(ad.id());
  if (it == ads_.end() || it->second != &ad) return;
  ads_.erase(it);
  std::erase_if(pending_, [&](const PendingLoad& p) { return p.ad == ad.id(); });
  if (auto* overlay = engine_.FindSystem<AdOverlay>()) overlay->Dismiss(ad.id());
}

void LocalAdNetwork::RequestLoad(AdObject& ad) {
  if (!initialised_) {
    Post(ad.id(), {Notice::Kind::FailedToLoad, "Mobile ads not initialised", {}});
    return;
  }
  if (mode_.kind == FillMode::Kind::None) {
    Post(ad.id(), {Notice::Kind::FailedToLoad, "Network error", {}});
    return;
  }
  pending_.push_back({ad.id(), tick_ + loadDelay_});
}

bool LocalAdNetwork::BeginShow(AdObject& ad) {
  AdOverlay& overlay = engine_.System<AdOverlay>();
  if (overlay.IsShowing()) return false;
  overlay.Begin(ad.id(), ad.kind(), ad.unitId());
  RecordShown(ad.kind(), ad.unitId());
  Post(ad.id(), {Notice::Kind::Opening, {}, {}});
  return true;
}

bool LocalAdNetwork::DrawFill() {
  switch (mode_.kind) {
    case FillMode::Kind::Fill: return true;
    case FillMode::Kind::Fail:
    case FillMode::Kind::None: return false;
    case FillMode::Kind::Random: {
      // 53 random bits as a double in [0, 1): the same on every standard library.
      double u = static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740992.0);
      return u < mode_.probability;
    }
  }
  return false;
}

void LocalAdNetwork::Tick() {
  assert(std::this_thread::get_id() == mainThread_);
  ++tick_;
  std::vector<PendingLoad> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->dueTick <= tick_) {
      due.push_back(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& load : due) {
    if (DrawFill())
      Post(load.ad, {Notice::Kind::Loaded, {}, {}});
    else
      Post(load.ad, {Notice::Kind::FailedToLoad, "No fill", {}});
  }
  if (auto* overlay = engine_.FindSystem<AdOverlay>()) overlay->Advance();
}

void LocalAdNetwork::Post(AdId ad, Notice notice) {
  if (ad == 0) return;
  // The network thread posts the notification; the queue hands it to the main thread, where
  // the ad is looked up again, so a released ad simply never hears of it.
  thread_.Submit([this, ad, notice = std::move(notice)]() mutable {
    queue_.Post([this, ad, notice = std::move(notice)] { Deliver(ad, notice); });
  });
}

std::size_t LocalAdNetwork::DrainOnMainThread() {
  if (std::this_thread::get_id() != mainThread_) {
    assert(false && "DrainOnMainThread off the main thread");
    return 0;
  }
  thread_.WaitIdle();
  return queue_.RunAll();
}

void LocalAdNetwork::Deliver(AdId ad, const Notice& notice) {
  auto it = ads_.find(ad);
  if (it == ads_.end()) return;
  AdObject* target = it->second;
  if (target->kind() == AdKind::Banner && notice.kind == Notice::Kind::Loaded && !target->IsLoaded())
    RecordShown(AdKind::Banner, target->unitId());
  target->Deliver(notice);  // may release the target: touch nothing of it afterwards
}

void LocalAdNetwork::RecordShown(AdKind kind, const std::string& unit) {
  // Bounded like the other records for `state`, so a run that never asks does not grow.
  if (shown_.size() < kMaxShownRecorded) shown_.push_back({kind, unit});
}

std::vector<ShownAd> LocalAdNetwork::TakeShownAds() {
  std::vector<ShownAd> out;
  out.swap(shown_);
  return out;
}

std::vector<const BannerView*> LocalAdNetwork::VisibleBanners() const {
  std::vector<const BannerView*> out;
  for (const auto& [id, ad] : ads_)
    if (ad->kind() == AdKind::Banner && ad->IsLoaded()) out.push_back(static_cast<const BannerView*>(ad));
  return out;
}

}  // namespace orb::ads
