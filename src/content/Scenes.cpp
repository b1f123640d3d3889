#include "content/Scenes.h"

#include "content/ContentOptions.h"
#include "content/FirstScene.h"
#include "content/MainGameBoard.h"
#include "content/MainGameScreens.h"
#include "content/StartMenu.h"
#include "platform/core/Engine.h"

namespace orb {
namespace {

constexpr const char* kFirstScene = "InitScene";

void BuildMainGame(Engine& engine) {
  const ContentOptions& options = ContentOptions::Get();
  BuildMainGameBoard(engine, options);
  BuildMainGameScreens(engine, options);
}

}  // namespace

void RegisterGameScenes() {
  Engine::RegisterScene(kFirstScene, BuildFirstScene);
  Engine::RegisterScene("StartMenu", BuildStartMenu);
  Engine::RegisterScene("MainGame", BuildMainGame);
}

const char* FirstSceneName() { return kFirstScene; }

bool IsGameScene(const std::string& name) { return name == "StartMenu" || name == "MainGame"; }

}  // namespace orb
