// An orb falls into a box in the 3D world (Bullet behind the platform layer), rolls off a bump
// and comes to rest. What it shows: the same engine and objects as the 2D example, a body held
// to its z plane, collider surfaces, and a body that falls asleep once it rests.
//   build/examples/orb_falling_3d
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"

int main() {
  orb::Engine engine;

  // The floor, and a small static sphere on it that the orb lands beside.
  orb::GameObject& floor = engine.CreateObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<orb::BoxCollider>(orb::Vec3{6, 1, 6});
  orb::GameObject& bump = engine.CreateObject("bump");
  bump.AddComponent<orb::SphereCollider>(0.3f);

  // The orb: radius 0.5, 2 kg, kept to the plane z = 0 as the game's orbs are, a little bouncy,
  // and with enough angular drag that it stops rolling.
  orb::GameObject& orb = engine.CreateObject("orb");
  orb.transform().SetPosition({0.4f, 3, 0});
  orb::SphereCollider& surface = orb.AddComponent<orb::SphereCollider>(0.5f);
  surface.SetRestitution(0.3f);
  orb::Rigidbody& body = orb.AddComponent<orb::Rigidbody>({.mass = 2, .freezePositionZ = true, .angularDrag = 3});

  for (int second = 1; second <= 4; ++second) {
    for (int frame = 0; frame < 60; ++frame) engine.Frame(1.f / 60);
    orb::Vec3 p = orb.transform().position();
    std::printf("after %d s: (%.2f, %.2f, %.2f) %s\n", second, p.x, p.y, p.z, body.IsSleeping() ? "asleep" : "awake");
  }
  orb::Vec3 p = orb.transform().position();
  // Off the bump, on the floor, still in its plane.
  return p.x > 0.5f && p.y > 0.45f && p.y < 0.55f && p.z == 0 ? 0 : 1;
}
