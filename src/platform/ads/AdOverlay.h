#pragma once
#include "platform/ads/AdLayout.h"
#include "platform/ads/AdObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Order.h"
#include "platform/input/Pointer.h"
#include "platform/render/RenderLayer.h"

#include <memory>
#include <optional>
#include <string>

namespace orb::ads {

class AdText;

/// The full-screen ad on top of everything: draws the showing interstitial or rewarded ad,
/// takes every pointer event while it shows, and runs its countdown from LocalAdNetwork::Tick()
/// (so it advances while the engine is suspended). The app keeps routing pointer events with
/// InputSystem::Dispatch() while suspended, so the close button still hears the player.
class AdOverlay : public EngineSystem, public RenderLayer, public PointerSink {
 public:
  /// Made by engine.System<AdOverlay>(), or by the first full-screen ad object.
  explicit AdOverlay(Engine& engine);
  ~AdOverlay() override;
  int Order() const override { return order::system::kAdOverlay; }
  int LayerOrder() const override { return order::layer::kFullScreenAd; }
  int SinkOrder() const override { return order::sink::kFullScreenAd; }

  /// True while a full-screen ad covers the app; the main loop suspends the engine meanwhile.
  bool IsShowing() const { return showing_.has_value(); }
  /// The showing ad's kind and unit, if one shows.
  std::optional<ShownAd> showing() const;
  /// Whole seconds left on the countdown (0 once it has run out, or when nothing shows).
  int secondsLeft() const;
  /// True once the close button is offered.
  bool canClose() const { return showing_ && showing_->ticksLeft == 0; }

  /// The showing ad runs to its end: a rewarded ad earns its reward (unless it already has),
  /// then the ad closes. Returns false when nothing shows.
  bool WatchToEnd();
  /// The showing ad closes at once, earning nothing further. Returns false when nothing shows.
  bool CloseNow();

  /// Draws the ad over the whole target; nothing when none shows.
  /// A showing ad counts down and is drawn every frame; none draws nothing.
  std::uint64_t PreparePicture(const RenderContext&) override { return showing_ ? 0 : 1; }
  void Draw(RenderContext& ctx) override;
  /// With no ad showing Draw calls nothing of SDL's.
  bool DrawsOnlyGeometry() const override { return !showing_; }
  /// Consumes every event while an ad shows; a press released on the close button closes it.
  bool OnPointer(const PointerEvent& event) override;

  /// Countdown lengths in main-loop iterations, 60 to the second.
  static constexpr int kTicksPerSecond = 60;
  static constexpr int kRewardedSeconds = 5;
  static constexpr int kInterstitialSeconds = 3;

 private:
  friend class LocalAdNetwork;
  struct Showing {
    AdId ad = 0;
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    int ticksLeft = 0;
    bool rewarded = false;  // the reward notification went out
    bool pressed = false;   // a press started on the close button
  };

  void Begin(AdId ad, AdKind kind, const std::string& unit);
  /// One main-loop iteration of the countdown; a rewarded ad earns its reward when it ends.
  void Advance();
  /// The ad was destroyed while showing: leaves the screen without notifications.
  void Dismiss(AdId ad);
  void Earn();
  void Close();
  void Post(Notice::Kind kind);

  Engine& engine_;
  std::optional<Showing> showing_;
  std::unique_ptr<AdText> text_;
};

}  // namespace orb::ads
