#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace orb {

/// One scene of the game: its name, what builds it, and whether the first scene may hand over
/// to it (the command line's `--scene`).
struct GameScene {
  const char* name;
  SceneBuilder build;
  bool firstTarget;
};

/// The game's scenes, the first scene first: registration, the `--scene` check and the usage
/// text all read this table, so a new screen is a new row.
const std::vector<GameScene>& GameScenes();

/// Makes every scene of GameScenes() known to the engine.
void RegisterGameScenes();

/// The scene the app loads once per launch.
const char* FirstSceneName();

/// Whether `name` is a scene that the first scene may hand over to.
bool IsGameScene(const std::string& name);

/// The scenes the first scene may hand over to, for the usage text: "StartMenu or MainGame".
std::string GameSceneChoices();

}  // namespace orb
