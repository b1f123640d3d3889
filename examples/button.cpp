// A button on an overlay canvas, pressed twice through the same pointer path a finger takes,
// then drawn offscreen and saved as a PNG. What it shows: a canvas (its reference size 1080 x
// 1920 scaled to the screen), anchored rectangles, an image, a label, a button's click event, the
// input system's queue, and the offscreen display.
//   build/examples/button [OUT.png]
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

int main(int argc, char** argv) {
  orb::Engine engine;
  engine.SetScreenSize(540, 960);
  orb::GameObject& canvasObject = engine.CreateObject("Canvas");
  canvasObject.AddComponent<orb::Canvas>();

  // A 640 x 150 button in the middle of the canvas, with a label.
  orb::GameObject& object = engine.CreateObject("button_Play", &canvasObject.transform());
  object.AddComponent<orb::RectTransform>().AnchorAt({0.5f, 0.5f}, {640, 150});
  orb::Image& face = object.AddComponent<orb::Image>();
  face.color = orb::Color::FromHex("#2FBF71");
  face.cornerRadius = 75;
  orb::Button& button = object.AddComponent<orb::Button>();
  orb::GameObject& labelObject = engine.CreateObject("label", &object.transform());
  labelObject.AddComponent<orb::RectTransform>().AnchorAt({0.5f, 0.5f}, {640, 150});
  orb::Text& label = labelObject.AddComponent<orb::Text>();
  label.text = "Play";
  label.fontSize = 58;
  label.bold = true;

  int clicks = 0;
  button.onClick.AddListener([&] { label.text = "Played " + std::to_string(++clicks); });

  // Two taps at the button's centre in window pixels: a press and a release, a frame each.
  engine.Frame(1.f / 60);
  const orb::Vec2 centre = *engine.System<orb::UiSystem>().CenterOf("button_Play");
  for (int tap = 0; tap < 2; ++tap)
    for (auto phase : {orb::PointerEvent::Phase::Down, orb::PointerEvent::Phase::Up}) {
      engine.System<orb::InputSystem>().Queue({phase, centre});
      engine.Frame(1.f / 60);
    }
  std::printf("clicks: %d, label: %s\n", clicks, label.text.c_str());

  const std::string out = argc > 1 ? argv[1] : "button.png";
  std::unique_ptr<orb::Display> display = orb::Display::OpenOffscreen(540, 960);
  if (!display) return 1;
  display->DrawFrame(engine);
  if (!display->SaveScreenshot(out)) return 1;
  std::printf("drawn to %s\n", out.c_str());
  return clicks == 2 ? 0 : 1;
}
