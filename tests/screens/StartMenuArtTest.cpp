#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/FirstScene.h"
#include "content/StartMenu.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "support/DataFolderTest.h"

namespace orb {
namespace {

// The painted images of the menu's first frame, by object name.
const char* const kPainted[] = {"Logo_Emblem", "button_Sound", "button_Quit", "button_Start_Icon"};

std::map<std::string, std::uint64_t> PaintedTextureIds(Engine& engine) {
  std::map<std::string, std::uint64_t> ids;
  for (const char* name : kPainted) {
    GameObject* object = engine.Find(name);
    Image* image = object ? object->GetComponent<Image>() : nullptr;
    ids[name] = image && image->texture ? image->texture->id() : 0;
  }
  return ids;
}

using StartMenuArtTest = test::DataFolderTest;

// A launch into the menu paints the menu's art ahead while it waits for its storage: the menu
// built afterwards shows those very textures, painting none of them in its first frame, and a
// later visit of the menu paints them no more either.
TEST_F(StartMenuArtTest, TheMenuShowsTheArtPaintedAheadAndNeverPaintsItAgain) {
  AudioSystem::SetSilent(true);
  std::vector<void (*)()> pieces = FirstSceneArtAhead();
  ASSERT_FALSE(pieces.empty());
  for (void (*piece)() : pieces) piece();
  const std::uint64_t paintedBefore = std::make_shared<Texture>(1, 1)->id();

  Engine::RegisterScene("StartMenu", BuildStartMenu);
  std::map<std::string, std::uint64_t> first;
  {
    Engine engine;
    engine.SetScreenSize(1080, 1920);
    engine.LoadSceneNow("StartMenu");
    first = PaintedTextureIds(engine);
  }
  for (const auto& [name, id] : first) {
    EXPECT_NE(id, 0u) << name << " shows no texture";
    EXPECT_LT(id, paintedBefore) << name << " was painted with the menu, not ahead";
  }
  Engine again;
  again.SetScreenSize(1080, 1920);
  again.LoadSceneNow("StartMenu");
  EXPECT_EQ(PaintedTextureIds(again), first);
}

}  // namespace
}  // namespace orb
