#pragma once
#include <string>

namespace orb {

/// What opening an address, sharing and quitting do on the machine the game runs on. CMake
/// picks one native backend per build (os/DesktopOs.cpp, or web/WebOs.cpp for the page);
/// os/HeadlessOs.cpp stands in for it in a headless run. Application.cpp and ShareSheet.cpp
/// keep the records every backend shares and ask the backend only for what differs.
class OsBackend {
 public:
  virtual ~OsBackend() = default;
  /// Opens `url` (never empty) outside the game; returns what the log line adds after
  /// "os: open url URL": empty when it opened, else " failed: reason" or why it was not tried.
  virtual std::string OpenUrl(const std::string& url) = 0;
  /// Hands the message to the system; returns true when it went to the clipboard (the caller
  /// then shows the "Copied to clipboard" toast), false when a share sheet took it or when the
  /// backend shows the outcome itself (a browser's clipboard answers later, and may refuse).
  virtual bool Share(const std::string& subject, const std::string& text) = 0;
  /// The first quit request of the run, after it is recorded.
  virtual void OnFirstQuit() = 0;
  /// Buzzes the device for `milliseconds` (positive) where it can; by default nothing.
  virtual void Vibrate(int /*milliseconds*/) {}
};

/// The build's native backend.
OsBackend& NativeOs();
/// The backend of a headless run: nothing leaves the process.
OsBackend& HeadlessOs();
/// The backend of this run: headless or native, as SetHeadless() last said.
OsBackend& CurrentOs();

}  // namespace orb
