/*
 * One table of name, builder and flag, built on first use, drives the rest: registration walks its
 * rows in order, while the name check and the choices text skip rows whose flag is false, so
 * InitScene is refused as a target.
 */
#include "content/Scenes.h"

#include "content/ContentOptions.h"
#include "content/FirstScene.h"
#include "content/MainGameBoard.h"
#include "content/MainGameScreens.h"
#include "content/StartMenu.h"

namespace orb {
namespace {

void BuildMainGame(Engine& engine) {
  const ContentOptions& options = ContentOptions::Get();
  BuildMainGameBoard(engine, options);
  BuildMainGameScreens(engine, options);
}

}  // namespace

const std::vector<GameScene>& GameScenes() {
  static const std::vector<GameScene> scenes{
      {"InitScene", BuildFirstScene, false},
      {"StartMenu", BuildStartMenu, true},
      {"MainGame", BuildMainGame, true},
  };
  return scenes;
}

void RegisterGameScenes() {
  for (const GameScene& scene : GameScenes()) Engine::RegisterScene(scene.name, scene.build);
}

// Relies on the table being non-empty with the start-up scene as its first row; reordering the
// rows changes what the app opens with.
const char* FirstSceneName() { return GameScenes().front().name; }

bool IsGameScene(const std::string& name) {
  for (const GameScene& scene : GameScenes())
    if (scene.firstTarget && name == scene.name) return true;
  return false;
}

std::string GameSceneChoices() {
  std::vector<const char*> names;
  for (const GameScene& scene : GameScenes())
    if (scene.firstTarget) names.push_back(scene.name);
  std::string text;
  // The separator goes in front of each name: none before the first, " or " before the last, a
  // comma otherwise, so A, B, C reads "A, B or C".
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
  return text;
}

}  // namespace orb
