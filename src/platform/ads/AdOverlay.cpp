/*
 * Runs one full-screen ad at a time out of a single optional state: Begin fills it, Advance counts
 * it down, and Close or Dismiss empties it. Pointer handling and drawing read the same state, so
 * the close button appears and reacts only once the countdown is at zero. Rewards and closings
 * leave as notices posted to the LocalAdNetwork under the ad's id, while Dismiss posts nothing.
 */
#include "platform/ads/AdOverlay.h"

#include "platform/ads/AdDrawing.h"
#include "platform/ads/LocalAdNetwork.h"

#include <SDL.h>

namespace orb::ads {
namespace {

constexpr Rgba kBackdropTop{34, 22, 84}, kBackdropBottom{10, 10, 32};
constexpr Rgba kCardTop{255, 112, 67}, kCardBottom{236, 64, 122};
constexpr Rgba kSun{255, 214, 0}, kHalo{255, 255, 255, 70};
constexpr Rgba kWhite{255, 255, 255}, kInk{33, 33, 48}, kPink{214, 40, 110};
constexpr Rgba kShade{0, 0, 0, 150}, kGreen{46, 160, 90};

int Px(float dp, float scale) { return static_cast<int>(dp * scale + 0.5f); }

}  // namespace

AdOverlay::AdOverlay(Engine& engine) : engine_(engine) {}

// Defaulted here because destroying text_ needs the complete AdText, which the header only
// declares.
AdOverlay::~AdOverlay() = default;

std::optional<ShownAd> AdOverlay::showing() const {
  if (!showing_) return std::nullopt;
  return ShownAd{showing_->kind, showing_->unit};
}

int AdOverlay::secondsLeft() const {
  if (!showing_) return 0;
  // Rounds up, so 300 ticks read 5, a single remaining tick still reads 1, and 0 appears only when
  // canClose() turns true.
  return (showing_->ticksLeft + kTicksPerSecond - 1) / kTicksPerSecond;
}

void AdOverlay::Begin(AdId ad, AdKind kind, const std::string& unit) {
  Showing s;
  s.ad = ad;
  s.kind = kind;
  s.unit = unit;
  s.ticksLeft = (kind == AdKind::Rewarded ? kRewardedSeconds : kInterstitialSeconds) * kTicksPerSecond;
  showing_ = s;
}

void AdOverlay::Advance() {
  // Stopping at zero keeps the counter from going negative and makes the step from 1 to 0 happen
  // once per ad.
  if (!showing_ || showing_->ticksLeft == 0) return;
  if (--showing_->ticksLeft == 0 && showing_->kind == AdKind::Rewarded) Earn();
}

void AdOverlay::Dismiss(AdId ad) {
  // The id must match, so destroying some other ad object leaves the showing ad in place.
  if (showing_ && showing_->ad == ad) showing_.reset();
}

bool AdOverlay::WatchToEnd() {
  if (!showing_) return false;
  showing_->ticksLeft = 0;
  // Earn() has to precede Close(), which empties the state Earn() needs; the reward is therefore
  // posted ahead of the closing.
  if (showing_->kind == AdKind::Rewarded) Earn();
  Close();
  return true;
}

bool AdOverlay::CloseNow() {
  if (!showing_) return false;
  Close();
  return true;
}

void AdOverlay::Earn() {
  // The flag keeps the reward single when the countdown has already earned it and WatchToEnd()
  // follows.
  if (!showing_ || showing_->rewarded) return;
  showing_->rewarded = true;
  Post(Notice::Kind::EarnedReward);
}

void AdOverlay::Close() {
  // Posted before the reset because Post() reads the ad's id from showing_.
  Post(Notice::Kind::Closed);
  showing_.reset();
}

void AdOverlay::Post(Notice::Kind kind) {
  // Callers must make sure an ad is showing, as showing_ is dereferenced unchecked; without a
  // network the notice is dropped.
  if (auto* network = engine_.FindSystem<LocalAdNetwork>()) network->Post(showing_->ad, {kind, {}, {}});
}

bool AdOverlay::OnPointer(const PointerEvent& event) {
  if (!showing_) return false;
  PixelBox close = CloseButtonBox(engine_.screenWidth(), engine_.screenHeight());
  bool onClose = canClose() && close.Contains(event.position);
  switch (event.phase) {
    // A press begun during the countdown records false, so releasing it after the button appears
    // does not close the ad.
    case PointerEvent::Phase::Down: showing_->pressed = onClose; break;
    case PointerEvent::Phase::Move: break;
    case PointerEvent::Phase::Up:
      // Close() empties showing_, so pressed may be cleared only on the other branch.
      if (showing_->pressed && onClose)
        Close();
      else
        showing_->pressed = false;
      break;
  }
  return true;  // the ad covers the game: nothing underneath hears the pointer
}

void AdOverlay::Draw(RenderContext& ctx) {
  if (!showing_ || !ctx.renderer) return;
  if (!text_) text_ = std::make_unique<AdText>();
  SDL_Renderer* r = ctx.renderer;
  const int w = ctx.width, h = ctx.height;
  const float s = DpScale(w, h);
  const bool rewardedKind = showing_->kind == AdKind::Rewarded;

  FillRoundedBox(r, {0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, kBackdropTop, kBackdropBottom);

  PixelBox card = AdCardBox(w, h);
  const float cx = card.x + card.w / 2;
  FillRoundedBox(r, card, 24 * s, kCardTop, kCardBottom);
  float sunY = card.y + card.h * 0.32f;
  FillCircle(r, cx, sunY, card.w * 0.30f, kHalo);
  FillCircle(r, cx, sunY, card.w * 0.19f, kSun);
  FillCircle(r, cx - card.w * 0.06f, sunY - card.w * 0.05f, card.w * 0.045f, kWhite);

  PixelBox badge{card.x + 14 * s, card.y + 14 * s, 36 * s, 22 * s};
  FillRoundedBox(r, badge, 6 * s, kSun, kSun);
  text_->DrawCentred(r, "Ad", Px(14, s), true, kInk, badge.x + badge.w / 2, badge.y + badge.h / 2);

  text_->DrawCentred(r, "Sample ad", Px(34, s), true, kWhite, cx, card.y + card.h * 0.62f);
  text_->DrawCentred(r, rewardedKind ? "Watch to the end for a reward" : "A full-screen test ad", Px(15, s), false,
                     kWhite, cx, card.y + card.h * 0.70f);
  PixelBox action{cx - card.w * 0.3f, card.y + card.h * 0.80f, card.w * 0.6f, 48 * s};
  FillRoundedBox(r, action, action.h / 2, kWhite, kWhite);
  text_->DrawCentred(r, "Play now", Px(18, s), true, kPink, cx, action.y + action.h / 2);

  // OnPointer() computes this box from the engine's screen size, so button and touch area coincide
  // only while the target has that size.
  PixelBox close = CloseButtonBox(w, h);
  if (canClose()) {
    FillCircle(r, close.x + close.w / 2, close.y + close.h / 2, close.w / 2, kWhite);
    text_->DrawCentred(r, "\xC3\x97", Px(28, s), true, kInk, close.x + close.w / 2, close.y + close.h / 2);
  } else {
    std::string label = std::string(rewardedKind ? "Reward in " : "Close in ") + std::to_string(secondsLeft());
    // Shares the close button's right edge and grows leftwards from it to make room for the label.
    PixelBox pill{close.x + close.w - 132 * s, close.y, 132 * s, close.h};
    FillRoundedBox(r, pill, pill.h / 2, kShade, kShade);
    text_->DrawCentred(r, label, Px(16, s), true, kWhite, pill.x + pill.w / 2, pill.y + pill.h / 2);
  }
  if (rewardedKind && showing_->rewarded) {
    PixelBox earned{16 * s, close.y, 150 * s, close.h};
    FillRoundedBox(r, earned, earned.h / 2, kGreen, kGreen);
    text_->DrawCentred(r, "Reward earned", Px(16, s), true, kWhite, earned.x + earned.w / 2, earned.y + earned.h / 2);
  }
}

}  // namespace orb::ads
