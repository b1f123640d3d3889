// The headless run's os backend: automation must not open pages or overwrite the clipboard of
// whoever runs it; the shared records still note every request.
#include "platform/os/Application.h"
#include "platform/os/internal/OsBackend.h"

namespace orb {
namespace {

class HeadlessBackend final : public OsBackend {
 public:
  std::string OpenUrl(const std::string&) override { return " (headless, not opened)"; }
  bool Share(const std::string&, const std::string&) override { return true; }
  void OnFirstQuit() override {}
};

}  // namespace

OsBackend& HeadlessOs() {
  static HeadlessBackend os;
  return os;
}

OsBackend& CurrentOs() { return IsHeadless() ? HeadlessOs() : NativeOs(); }

}  // namespace orb
