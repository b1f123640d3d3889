#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"
#include "platform/input/SdlEvents.h"
#include "platform/render/Display.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;

void PushKey(SDL_Keycode key, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// A window of the dummy video driver, so the keys go through SDL's queue and our pump.
class SdlKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = Display::OpenWindow(160, 120, false, &error);
    if (!window) GTEST_SKIP() << "no video driver here: " << error;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void Pump() { PumpSdlEvents(engine, *window); }
  std::unique_ptr<Display> window;
  Engine engine;
};

// Escape and the phone's back key are back presses, each seen for exactly one frame; a key
// held down (its repeats) counts once, and other keys are not back presses.
TEST_F(SdlKeysTest, BackPressesFromEscapeAndThePhonesBackKey) {
  struct Case {
    const char* name;
    std::vector<std::pair<SDL_Keycode, bool>> keys;  // key, repeat
    bool back;
  };
  const Case cases[] = {
      {"escape", {{SDLK_ESCAPE, false}}, true},
      {"back key", {{SDLK_AC_BACK, false}}, true},
      {"escape twice in one frame", {{SDLK_ESCAPE, false}, {SDLK_ESCAPE, false}}, true},
      {"escape held (repeats only)", {{SDLK_ESCAPE, true}, {SDLK_ESCAPE, true}}, false},
      {"other keys", {{SDLK_a, false}, {SDLK_RETURN, false}, {SDLK_LEFT, false}}, false},
  };
  InputSystem& input = engine.System<InputSystem>();
  for (const Case& c : cases) {
    for (auto [key, repeat] : c.keys) PushKey(key, repeat);
    Pump();
    engine.Frame(kFrame);
    EXPECT_EQ(input.backPressed(), c.back) << c.name;
    engine.Frame(kFrame);
    EXPECT_FALSE(input.backPressed()) << c.name << ": seen a second frame";
  }
}

// F11 covers the display and a second F11 gives the window its own size back; each time the
// frame is laid out for the size the window really has then, read back from the system.
TEST_F(SdlKeysTest, F11TogglesFullScreenAndBackLayingOutForTheSizeTheWindowHas) {
  SDL_Rect bounds;
  ASSERT_EQ(SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window->sdlWindow())), &bounds), 0);
  auto drawnSize = [&] {
    window->DrawFrame(engine);
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdlWindow(), &w, &h);
    EXPECT_EQ(engine.screenWidth(), window->width());
    EXPECT_EQ(engine.screenHeight(), window->height());
    return std::pair{w, h};
  };
  ASSERT_FALSE(window->fullscreen());
  PushKey(SDLK_F11, false);
  Pump();
  EXPECT_TRUE(window->fullscreen());
  EXPECT_EQ(drawnSize(), (std::pair{bounds.w, bounds.h}));
  PushKey(SDLK_F11, true);  // held: no second switch
  Pump();
  EXPECT_TRUE(window->fullscreen());
  PushKey(SDLK_F11, false);
  Pump();
  EXPECT_FALSE(window->fullscreen());
  EXPECT_EQ(drawnSize(), (std::pair{160, 120}));
  EXPECT_EQ(window->width(), 160);
  EXPECT_EQ(window->height(), 120);
}

// While a full-screen ad suspends the engine, the app still dispatches input for the ad's close
// button; a back press made then is not kept for the first frame after the ad.
TEST(InputSystemTest, ABackPressDuringASuspensionIsDropped) {
  Engine engine;
  InputSystem& input = engine.System<InputSystem>();
  input.QueueBack();
  engine.SetSuspended(true);
  input.Dispatch();
  engine.Frame(kFrame);
  engine.SetSuspended(false);
  engine.Frame(kFrame);
  EXPECT_FALSE(input.backPressed());
  input.QueueBack();
  engine.Frame(kFrame);
  EXPECT_TRUE(input.backPressed());
}

}  // namespace
}  // namespace orb
