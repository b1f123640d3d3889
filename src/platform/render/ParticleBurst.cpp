/*
 * Simulates a burst of particles and turns each into a textured quad. Play() on an active object
 * spawns at once; other starts set pendingPlay_, which Update() turns into a spawn before it
 * advances anything. Spawn() fixes the random values and the burst's duration, Update() moves and
 * expires the particles, and BuildGeometry() only reads them.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/WorldRenderer.h"
#include "platform/render/internal/BuiltinTextures.h"

namespace orb {

ParticleBurst::~ParticleBurst() {
  entry_.Leave(this);
}

void ParticleBurst::Awake() {
  entry_.Join(gameObject().engine(), this);
  // The particles are drawn at the first frame, so fields set right after AddComponent count.
  if (playOnAwake) pendingPlay_ = true;
}

void ParticleBurst::OnDestroy() {
  entry_.Leave(this);
}

void ParticleBurst::OnActiveChanged(bool active) {
  if (active && playOnAwake) pendingPlay_ = true;
}

void ParticleBurst::Play() {
  if (!attached() || gameObject().destroyed()) return;
  if (gameObject().activeInHierarchy())
    Spawn();
  else
    pendingPlay_ = true;
}

void ParticleBurst::PlayAllIn(GameObject& root) {
  // The object's own components come first in this walk, so its own effect starts first.
  for (ParticleBurst* effect : root.GetComponentsInChildren<ParticleBurst>(true)) effect->Play();
}

void ParticleBurst::Stop() {
  particles_.clear();
  playing_ = false;
  pendingPlay_ = false;
}

void ParticleBurst::Spawn() {
  Engine& engine = gameObject().engine();
  pendingPlay_ = false;
  particles_.clear();
  elapsed_ = 0;
  duration_ = 0;
  // A count of zero or less still starts a burst, with a duration of 0; the next Update() with
  // time passing ends it, so deactivateWhenDone still applies.
  int n = std::max(0, count);
  for (int i = 0; i < n; ++i) {
    Particle p;
    float angle = engine.RandomFloat(0.f, 6.2831853f);
    float speed = engine.RandomFloat(std::min(minSpeed, maxSpeed), std::max(minSpeed, maxSpeed));
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
    // The floor keeps the later division by lifetime finite; min and max let the range fields be
    // set in either order.
    p.lifetime = std::max(1e-3f, engine.RandomFloat(std::min(minLifetime, maxLifetime), std::max(minLifetime, maxLifetime)));
    p.color = colors.empty() ? Color{} : colors[static_cast<size_t>(engine.RandomInt(0, static_cast<int>(colors.size())))];
    duration_ = std::max(duration_, p.lifetime);
    particles_.push_back(p);
  }
  playing_ = true;
}

bool ParticleBurst::isPlaying() const {
  // A waiting play counts only while the object is active, since Update() has yet to spawn it.
  return playing_ || (pendingPlay_ && attached() && gameObject().activeInHierarchy());
}

void ParticleBurst::Update() {
  if (pendingPlay_) Spawn();
  if (!playing_) return;
  float dt = gameObject().engine().deltaTime();
  if (dt <= 0) return;
  elapsed_ += dt;
  // With drag 1.5 and a 0.1 s frame, 0.85 of the velocity stays. The clamp stops a long frame from
  // reversing it.
  float keep = std::max(0.f, 1.f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity = p.velocity * keep;
    p.offset = p.offset + p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (elapsed_ + 1e-5f < duration_) return;
  particles_.clear();
  playing_ = false;
  // Comes last, when the burst's state is already cleared, so a play armed by a later activation
  // starts fresh.
  if (deactivateWhenDone) gameObject().SetActive(false);
}

void ParticleBurst::BuildGeometry(const ViewProjection& view, GeometryBuffer& out) const {
  if (particles_.empty()) return;
  Vec3 origin = transform().position();
  Vec3 s = transform().lossyScale();
  float scale = std::max(std::fabs(s.x), std::fabs(s.y));
  int base = out.Begin(render_internal::SoftDotTexture().get());
  for (const Particle& p : particles_) {
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // At three quarters of its life a particle has half its diameter (the root of 0.25) and 0.4375
    // of its alpha.
    float half = 0.5f * size * scale * std::sqrt(1.f - t);
    // Skipping before any vertex is added keeps base in step with the batch, as it advances by 4
    // only for quads really added.
    if (half <= 0) continue;
    Vec2 c = view.ToPixels(origin + p.offset);
    float hx = half * view.pixelsPerUnitX, hy = half * view.pixelsPerUnitY;
    Rgba8 col = Rgba8::From(p.color.WithAlpha(p.color.a * (1.f - t * t)));
    out.AddVertex({c.x - hx, c.y - hy, col, 0, 0});
    out.AddVertex({c.x + hx, c.y - hy, col, 1, 0});
    out.AddVertex({c.x + hx, c.y + hy, col, 1, 1});
    out.AddVertex({c.x - hx, c.y + hy, col, 0, 1});
    out.AddTriangle(base, base + 1, base + 2);
    out.AddTriangle(base, base + 2, base + 3);
    base += 4;
  }
}

}  // namespace orb
