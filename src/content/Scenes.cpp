#include "content/Scenes.h"

#include "content/ContentOptions.h"
#include "content/MainGameBoard.h"
#include "content/MainGameScreens.h"
#include "platform/core/Engine.h"

namespace orb {
namespace {

constexpr const char* kFirstScene = "InitScene";

void BuildMainGame(Engine& engine) {
  const ContentOptions& options = ContentOptions::Get();
  BuildMainGameBoard(engine, options);
  BuildMainGameScreens(engine, options);
}

// Until the services and menus land, the first scene hands straight over to its target.
class HandOver : public Behaviour {
 public:
  void Start() override { gameObject().engine().LoadScene(ContentOptions::Get().firstTarget); }
};

void BuildFirstScene(Engine& engine) { engine.CreateObject("InitScene_Start").AddComponent<HandOver>(); }

}  // namespace

void RegisterGameScenes() {
  Engine::RegisterScene(kFirstScene, BuildFirstScene);
  Engine::RegisterScene("MainGame", BuildMainGame);
}

const char* FirstSceneName() { return kFirstScene; }

bool IsGameScene(const std::string& name) { return name == "StartMenu" || name == "MainGame"; }

}  // namespace orb
