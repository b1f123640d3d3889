#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Geometry.h"
#include "platform/render/Texture.h"
#include "platform/core/SystemEntry.h"
#include "platform/render/WorldRenderer.h"

namespace orb {

class WorldRenderer;

/// A one-shot burst of small round particles thrown out from its object, falling under gravity,
/// shrinking and fading. Random draws come from the engine's generator, so a seeded run repeats.
class ParticleBurst : public Behaviour, public WorldDrawable {
 public:
  /// One live particle; offsets are in world units from the object's position.
  struct Particle {
    Vec3 offset{}, velocity{};
    float age = 0, lifetime = 1;
    Color color{};
  };

  /// Leaves the draw list if OnDestroy() did not run (engine teardown).
  ~ParticleBurst() override;

  int count = 24;
  /// Each particle takes one of these at random; empty means white.
  std::vector<Color> colors = std::vector<Color>(1, Color{});
  /// Launch speed range in world units per second, in a random direction of the view plane.
  float minSpeed = 1.5f, maxSpeed = 4.f;
  /// Lifetime range in seconds; the burst ends when its longest-lived particle does.
  float minLifetime = 0.35f, maxLifetime = 0.7f;
  /// Downward acceleration in world units per second squared.
  float gravity = 6.f;
  /// Particle diameter at birth, in world units (before lossyScale); it shrinks to nothing.
  float size = 0.14f;
  /// Speed lost per second, as a fraction (0 keeps the launch speed).
  float drag = 1.5f;
  /// Plays from the first frame after creation or activation, with the fields as they are then.
  bool playOnAwake = true;
  /// Makes its own object inactive when the effect ends, which frees a pooled burst.
  bool deactivateWhenDone = false;

  /// Starts the burst now, restarting it when it plays. On an inactive object it waits and
  /// starts on the first frame the object is active.
  void Play();
  /// Ends the effect at once without deactivating anything.
  void Stop();
  /// Starts every burst on `root` and on the objects below it, each once, the root's own first.
  static void PlayAllIn(GameObject& root);
  /// From Play() (or activation with playOnAwake) while active, until the last particle dies.
  bool isPlaying() const;
  /// The live particles; valid until the next frame.
  const std::vector<Particle>& particles() const { return particles_; }

  /// Joins the draw list and, with playOnAwake, arms the first play; OnDestroy() leaves it.
  void Awake() override;
  void OnDestroy() override;
  /// Activation with playOnAwake arms a fresh play for the next frame.
  void OnActiveChanged(bool active) override;
  /// Advances by the engine's scaled frame time, so the burst stands still at time scale 0.
  void Update() override;

  /// WorldDrawable: this component, ordered by its object's position, one quad per particle.
  const Component& drawComponent() const override { return *this; }
  Vec3 drawPosition() const override { return transform().position(); }
  void BuildGeometry(const ViewProjection& view, GeometryBuffer& out) const override;
  /// Particles move every frame; none draw nothing.
  std::uint64_t PictureKey() const override { return particles_.empty() ? 1 : 0; }

 private:
  void Spawn();

  std::vector<Particle> particles_;
  float elapsed_ = 0, duration_ = 0;
  bool playing_ = false;
  bool pendingPlay_ = false;
  SystemEntry<WorldRenderer, WorldDrawable> entry_;
};

}  // namespace orb
