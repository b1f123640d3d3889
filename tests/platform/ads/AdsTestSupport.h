#pragma once
#include "platform/ads/AdOverlay.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orb::ads::testing {

/// Every notification of the watched ads as one line each, in arrival order.
struct Journal {
  std::vector<std::string> lines;

  void Watch(InterstitialAd& ad, const std::string& tag = "") {
    ad.OnAdLoaded.Subscribe([this, tag] { lines.push_back(tag + "loaded"); });
    ad.OnAdFailedToLoad.Subscribe([this, tag](const std::string& m) { lines.push_back(tag + "failed to load: " + m); });
    ad.OnAdOpening.Subscribe([this, tag] { lines.push_back(tag + "opening"); });
    ad.OnAdClosed.Subscribe([this, tag] { lines.push_back(tag + "closed"); });
  }
  void Watch(RewardedAd& ad, const std::string& tag = "") {
    ad.OnAdLoaded.Subscribe([this, tag] { lines.push_back(tag + "loaded"); });
    ad.OnAdFailedToLoad.Subscribe([this, tag](const std::string& m) { lines.push_back(tag + "failed to load: " + m); });
    ad.OnAdOpening.Subscribe([this, tag] { lines.push_back(tag + "opening"); });
    ad.OnAdFailedToShow.Subscribe([this, tag](const std::string& m) { lines.push_back(tag + "failed to show: " + m); });
    ad.OnUserEarnedReward.Subscribe([this, tag](const Reward& r) {
      lines.push_back(tag + "earned " + r.type + " x" + std::to_string(r.amount));
    });
    ad.OnAdClosed.Subscribe([this, tag] { lines.push_back(tag + "closed"); });
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
};

/// An engine with its ad network and overlay, driven as the app's main loop drives them.
class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture() : network(engine.System<LocalAdNetwork>()), overlay(engine.System<AdOverlay>()) {}

  /// `n` main-loop iterations: the network's tick, then the drain onto this thread.
  void Iterate(int n = 1) {
    for (int i = 0; i < n; ++i) {
      network.Tick();
      network.DrainOnMainThread();
    }
  }

  Engine engine;
  LocalAdNetwork& network;
  AdOverlay& overlay;
  AdRequest request = AdRequest::Builder().Build();
  Journal journal;
};

using Lines = std::vector<std::string>;

}  // namespace orb::ads::testing
