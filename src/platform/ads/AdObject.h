#pragma once
#include "platform/ads/Event.h"
#include "platform/ads/MobileAds.h"

#include <cstdint>
#include <string>

namespace orb::ads {

class LocalAdNetwork;

/// Names one ad object for the whole run; ids are never reused, so a late notification can
/// never reach a newer object.
using AdId = std::uint64_t;

/// One notification on its way from the network to an ad object (layer-internal).
struct Notice {
  enum class Kind { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed } kind = Kind::Loaded;
  std::string message;
  Reward reward;
};

/// What the three ad kinds share: a unit, loading, and release. Hold an ad object in a
/// std::shared_ptr (std::make_shared<InterstitialAd>(unit)); the layer only tracks it, so when
/// the last handle goes the object is released exactly as by Destroy(). Main thread only.
class AdObject {
 public:
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;
  virtual ~AdObject();

  /// Starts a load; later exactly one notification answers it (loaded or failed to load),
  /// delivered by LocalAdNetwork::DrainOnMainThread(). Does nothing once destroyed.
  void LoadAd(const AdRequest& request);
  /// True while an ad is loaded and not yet shown, i.e. when Show() will display it.
  bool IsLoaded() const { return loaded_; }
  /// Releases the object: pending loads are dropped, a showing ad leaves the screen, and no
  /// further notification reaches any handler. Safe to call twice or inside a handler.
  void Destroy();
  bool destroyed() const { return destroyed_; }

  AdKind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }
  /// This object's run-wide id (0 when no engine was running at its creation).
  AdId id() const { return id_; }

  /// The load succeeded: the ad is loaded.
  Event<> OnAdLoaded;
  /// The load failed; carries the network's error message, e.g. "No fill". A full-screen ad is
  /// then not loaded; a banner keeps the ad it shows.
  Event<std::string> OnAdFailedToLoad;

 protected:
  /// Registers with the current engine's LocalAdNetwork; with no engine the object stays inert.
  AdObject(AdKind kind, std::string unitId);
  LocalAdNetwork* network() const { return network_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  /// Raises the kind's own event for a notice other than the two load notices; the handlers may
  /// destroy this object, so nothing may touch it after the event is raised.
  virtual void DeliverShowNotice(const Notice& notice) = 0;
  /// Drops every handler of the kind's own events.
  virtual void ClearShowEvents() = 0;

 private:
  friend class LocalAdNetwork;
  /// Applies a notification and raises its event; called by the drain on the main thread. The
  /// handlers may destroy this object, so nothing may touch it after the event is raised.
  void Deliver(const Notice& notice);
  /// Drops every handler of every event.
  void ClearEvents();

  AdKind kind_;
  std::string unitId_;
  AdId id_ = 0;
  LocalAdNetwork* network_ = nullptr;
  bool loaded_ = false;
  bool destroyed_ = false;
};

}  // namespace orb::ads
