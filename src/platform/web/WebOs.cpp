// The page's side of the os backend: a new tab, the browser's share sheet or its clipboard,
// a goodbye screen, since a page cannot close itself, and the phone's buzz.
#include "platform/os/ShareSheet.h"
#include "platform/os/Toast.h"
#include "platform/os/internal/OsBackend.h"
#include "platform/web/BrowserOs.h"

namespace orb {
namespace {

class WebBackend final : public OsBackend {
 public:
  std::string OpenUrl(const std::string& url) override {
    return OpenUrlInNewTab(url) ? "" : " failed: the browser blocked the new tab";
  }
  // Without a share sheet the text alone goes to the clipboard (a subject has nowhere to go in
  // a pasted message); the browser answers later, and only then does the toast say how it went.
  bool Share(const std::string& subject, const std::string& text) override {
    if (ShareThroughBrowser(subject, text)) return false;
    CopyToClipboard(text, [](bool copied) {
      Toast::Show(copied ? "Copied to clipboard" : "Could not copy to the clipboard", ShareSheet::kToastSeconds);
    });
    return false;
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
