#pragma once
#include <string>

namespace orb {

/// Makes the game's three scenes known to the engine: the first scene, "StartMenu" and "MainGame".
void RegisterGameScenes();

/// The scene the app loads once per launch.
const char* FirstSceneName();

/// Whether `name` is a scene that the first scene may hand over to.
bool IsGameScene(const std::string& name);

}  // namespace orb
