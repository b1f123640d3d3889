// Ad network costs on the main loop. Budget: an idle Tick + drain under 1 us, and an iteration
// that hands one notification across the network thread under 100 us (the main thread waits
// for the hand-over, so this is a frame-time cost).
#include "Budget.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/LocalAdNetwork.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace orb::ads {
namespace {

void BM_IdleIteration(benchmark::State& state) {
  orb::Budget(state, 0.001);
  Engine engine;
  auto& network = engine.System<LocalAdNetwork>();
  MobileAds::Initialize("bench");
  InterstitialAd ad("unit");  // registered but silent
  for (auto _ : state) {
    network.Tick();
    benchmark::DoNotOptimize(network.DrainOnMainThread());
  }
}
BENCHMARK(BM_IdleIteration);

void BM_IterationWithOneNotification(benchmark::State& state) {
  orb::Budget(state, 0.1);
  Engine engine;
  auto& network = engine.System<LocalAdNetwork>();
  MobileAds::Initialize("bench");
  network.SetLoadDelayFrames(1);
  InterstitialAd ad("unit");
  const AdRequest request = AdRequest::Builder().Build();
  ad.OnAdLoaded.Subscribe([&] { ad.LoadAd(request); });  // every iteration answers one load
  ad.LoadAd(request);
  std::size_t delivered = 0;
  for (auto _ : state) {
    network.Tick();
    delivered += network.DrainOnMainThread();
  }
  state.counters["per_iteration"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IterationWithOneNotification)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orb::ads
