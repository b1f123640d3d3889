#include "screens/ScreenFader.h"

#include <utility>

#include "platform/ui/Button.h"
#include "screens/BlockFader.h"
#include "screens/UIManager.h"

namespace orb {

void ScreenFader::Awake() {
  instance = Ref<ScreenFader>(this);
  ScreenLinks::fader.Register(this);
}

void ScreenFader::Start() {
  if (!awakeBlockFaderIn) return;
  if (BlockFader* fader = blockFader.get()) fader->blockFaderOut(&ScreenFader::EnableSettingButton);
}

void ScreenFader::EnableSettingButton() {
  UIManager* ui = UIManager::instance.get();
  if (!ui) return;
  if (Button* setting = ui->button_Setting.get()) setting->interactable = true;
}

void ScreenFader::LoadScene_Async(const std::string& name, float endDalyTime) {
  if (loading) return;
  loading = true;
  Ref<ScreenFader> self(this);
  auto startLoad = [self, name] {
    if (ScreenFader* fader = self.get()) fader->StartCoroutine(fader->I_LoadScene_Async(name));
  };
  if (BlockFader* fader = blockFader.get())
    fader->blockFaderIn(std::move(startLoad), endDalyTime);
  else
    startLoad();  // a scene without a curtain still changes
}

Task ScreenFader::I_LoadScene_Async(std::string name) {
  loading = true;
  async = gameObject().engine().LoadSceneAsync(name);
  if (!async) {
    // An unknown scene (logged by the engine): reveal the scene again rather than leave the
    // player behind a closed curtain, and let a later request try again.
    loading = false;
    if (BlockFader* fader = blockFader.get()) fader->blockFaderOut(&ScreenFader::EnableSettingButton);
    co_return;
  }
  async->allowSceneActivation = false;
  while (!async->isDone && async->progress < kReadyProgress) co_await NextFrame();
  co_await WaitForSeconds(kReleaseWait);
  async->allowSceneActivation = true;
  loading = false;
}

}  // namespace orb
