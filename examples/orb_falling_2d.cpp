// An orb falls onto a floor in the 2D world (Box2D behind the platform layer) and says when it
// lands. What it shows: an engine, objects with a collider and a body stated in one place, a
// behaviour that hears its first contact, and the fixed 0.02 s physics steps inside frames.
//   build/examples/orb_falling_2d
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace {

// Prints the frame and height at which its object first touches something.
class LandingReporter : public orb::Behaviour {
 public:
  void OnCollisionEnter2D(orb::GameObject& other) override {
    std::printf("frame %lld: the orb touches the %s at y = %.2f\n", static_cast<long long>(engine().frameCount()),
                other.name().c_str(), transform().position().y);
  }

 private:
  orb::Engine& engine() { return gameObject().engine(); }
};

}  // namespace

int main() {
  orb::Engine engine;

  // A static floor: a collider without a body stays where its object is. Its top is at y = 0.
  orb::GameObject& floor = engine.CreateObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<orb::BoxCollider2D>(orb::Vec2{6, 1});

  // The orb: a circle of radius 0.5 and a dynamic body of 1 kg, 3 units up.
  orb::GameObject& orb = engine.CreateObject("orb");
  orb.transform().SetPosition({0, 3, 0});
  orb.AddComponent<orb::CircleCollider2D>(0.5f);
  orb::Rigidbody2D& body = orb.AddComponent<orb::Rigidbody2D>({.type = orb::Rigidbody2D::BodyType::Dynamic, .mass = 1});
  orb.AddComponent<LandingReporter>();

  // Two seconds of 60 Hz frames; each frame runs the physics steps its time holds.
  for (int frame = 0; frame < 120; ++frame) engine.Frame(1.f / 60);
  std::printf("after 2 s: y = %.2f, %s\n", orb.transform().position().y, body.IsAwake() ? "moving" : "asleep");
  // It rests with its centre one radius above the floor.
  return orb.transform().position().y > 0.45f && orb.transform().position().y < 0.55f ? 0 : 1;
}
