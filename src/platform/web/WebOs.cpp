// The page's side of the os backend: a new tab, the browser's share sheet or its clipboard,
// a goodbye screen, since a page cannot close itself, and the phone's buzz.
#include "platform/os/internal/OsBackend.h"
#include "platform/web/BrowserOs.h"

namespace orb {
namespace {

class WebBackend final : public OsBackend {
 public:
  std::string OpenUrl(const std::string& url) override {
    return OpenUrlInNewTab(url) ? "" : " failed: the browser blocked the new tab";
  }
  bool Share(const std::string& subject, const std::string& text) override {
    if (ShareThroughBrowser(subject, text)) return false;
    CopyToClipboard(subject + "\n" + text);
    return true;
  }
  void OnFirstQuit() override { ShowThanksScreen(); }
  void Vibrate(int milliseconds) override { VibrateThroughBrowser(milliseconds); }
};

}  // namespace

OsBackend& NativeOs() {
  static WebBackend os;
  return os;
}

}  // namespace orb
