/*
 * Runs one main-loop step, with the ad work ahead of the engine's frame.
 */
#include "platform/ads/AppFrame.h"

#include "platform/ads/AdOverlay.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"

namespace orb {

void RunAppFrame(Engine& engine, float seconds) {
  auto& network = engine.System<ads::LocalAdNetwork>();
  network.Tick();
  network.DrainOnMainThread();
  // Read after the drain, whose handlers may destroy the ad that is covering the app.
  const bool covered = engine.System<ads::AdOverlay>().IsShowing();
  engine.SetSuspended(covered);
  if (covered) engine.System<InputSystem>().Dispatch();
  engine.Frame(seconds);
}

}  // namespace orb
