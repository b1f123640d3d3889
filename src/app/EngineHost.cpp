/*
 * Carries out script commands by passing them to the systems of the engine that HostEngine()
 * supplies, keeping no state of its own. Commands that return a plain text give an empty one for
 * success and the reason otherwise, and WriteOutputLine reports a failed write the same way.
 */
#include "app/EngineHost.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/StateReport.h"
#include "platform/ads/AdOverlay.h"
#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "platform/ui/UiSystem.h"

namespace orb {

std::string WriteOutputLine(std::string line) {
  line += '\n';
  // Cleared first so that a leftover value is not reported as the cause; if the failing call sets
  // none, EIO stands in.
  errno = 0;
  bool ok = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
  // fflush comes first in the condition so that it runs even after a short write.
  ok = std::fflush(stdout) == 0 && ok && !std::ferror(stdout);
  if (ok) return {};
  std::string reason = std::strerror(errno ? errno : EIO);
  // The error flag sticks to the stream; left set, it would make the ferror test fail later lines
  // too.
  std::clearerr(stdout);
  return reason;
}

void EngineHost::QueuePointer(Pointer phase, Vec2 position) {
  auto p = phase == Pointer::Down ? PointerEvent::Phase::Down
           : phase == Pointer::Up ? PointerEvent::Phase::Up
                                  : PointerEvent::Phase::Move;
  HostEngine().System<InputSystem>().Queue({p, position});
}

std::optional<Vec2> EngineHost::CenterOf(const std::string& name) { return HostEngine().System<UiSystem>().CenterOf(name); }

void EngineHost::SetTilt(Vec3 reading) { HostEngine().System<InputSystem>().SetAcceleration(reading); }

void EngineHost::SetDate(LocalDate date) { HostEngine().SetDate(date); }

bool EngineHost::HasObject(const std::string& name) {
  for (GameObject* o : HostEngine().System<UiSystem>().Elements())
    if (o->name() == name) return true;
  return false;
}

std::string EngineHost::Screenshot(const std::string& path) {
  Display* display = ScreenshotDisplay();
  if (!display) return "no offscreen surface to draw into";
  // Draws the engine's present state now, so the picture does not depend on earlier frames having
  // been drawn.
  display->DrawFrame(HostEngine());
  std::string reason;
  return display->SaveScreenshot(path, &reason) ? std::string() : reason;
}

std::string EngineHost::PrintState() {
  std::string reason = WriteOutputLine(BuildStateJson(HostEngine()));
  return reason.empty() ? reason : "cannot write to stdout: " + reason;
}

std::string EngineHost::AdWatch() {
  return HostEngine().System<ads::AdOverlay>().WatchToEnd() ? std::string() : "no full-screen ad is showing";
}

std::string EngineHost::AdClose() {
  return HostEngine().System<ads::AdOverlay>().CloseNow() ? std::string() : "no full-screen ad is showing";
}

}  // namespace orb
