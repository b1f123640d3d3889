#pragma once
#include <string>

namespace orb::ads {

/// The ads layer's entry point: the app identifier handed over before any load.
class MobileAds {
 public:
  /// Starts the ads layer of the current engine for `appId`; loads are accepted afterwards and
  /// no completion is awaited. Calling it again only replaces the identifier. Main thread only.
  static void Initialize(const std::string& appId);
};

/// An ad request with no targeting, keywords or extras; it can be reused for every reload.
class AdRequest {
 public:
  /// Makes requests; the only way to get one, as with the usual builder pattern.
  class Builder {
   public:
    /// A fresh empty request.
    AdRequest Build() const { return AdRequest(); }
  };

 private:
  AdRequest() = default;
};

/// A banner's size in density-independent points (dp); 320 by 50 is the standard banner.
struct AdSize {
  int width = 320;
  int height = 50;
  /// The standard banner, 320 by 50 dp.
  static constexpr AdSize Banner() { return AdSize{320, 50}; }
};

/// The screen edge a banner is held to, centred horizontally.
enum class AdPosition { Top, Bottom };

/// What a rewarded ad grants when it has been watched to its end.
struct Reward {
  std::string type = "reward";
  int amount = 1;
};

/// The three kinds of ad object.
enum class AdKind { Interstitial, Rewarded, Banner };

/// "interstitial", "rewarded" or "banner".
const char* KindName(AdKind kind);

/// One ad that started to show: a full-screen ad that opened, or a banner that appeared.
struct ShownAd {
  AdKind kind = AdKind::Interstitial;
  std::string unit;
};

}  // namespace orb::ads
