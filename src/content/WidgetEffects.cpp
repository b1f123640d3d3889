/*
 * Per-frame behaviours for UI widgets that look up their components again each frame and do
 * nothing when one they need is absent, so they can sit on incomplete objects.
 */
#include "content/WidgetEffects.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace orb {

void FollowElementInWorld::Follow() {
  auto* rect = gameObject().GetComponent<RectTransform>();
  Camera* camera = Camera::main(gameObject().engine());
  if (!rect || !camera) return;
  Vec2 c = rect->ScreenRect().Center();
  float h = static_cast<float>(gameObject().engine().screenHeight());
  // The y is flipped because the rect and the camera measure it from opposite edges: on a
  // 1000-pixel-high screen, 200 becomes 800.
  transform().SetPosition(camera->ScreenToWorldPoint({c.x, h - c.y, depth}));
}

void SparkleLoop::Update() {
  auto bursts = gameObject().GetComponentsInChildren<ParticleBurst>(false);
  for (ParticleBurst* b : bursts)
    if (b->isPlaying()) {
      // One burst still playing restarts the wait, so the pause counts from the end of the
      // longest.
      idle_ = 0;
      return;
    }
  idle_ += gameObject().engine().deltaTime();
  if (idle_ < pause) return;
  idle_ = 0;
  for (ParticleBurst* b : bursts) b->Play();
}

void GlowPulse::Awake() {
  // Taken once, before Update overwrites the alpha; scaling the current value instead would
  // compound every frame.
  if (auto* image = gameObject().GetComponent<Image>()) base_ = image->color.a;
}

void GlowPulse::Update() {
  auto* image = gameObject().GetComponent<Image>();
  if (!image) return;
  float t = static_cast<float>(gameObject().engine().unscaledTime());
  image->color.a = base_ * (0.7f + 0.3f * std::sin(t * 5.f));
}

void ReadyLook::Update() {
  GameObject* marker = readyMarker.get();
  ready_ = marker && marker->activeInHierarchy();
  if (Image* f = face.get()) f->color = ready_ ? readyFace : idleFace;
  if (Image* i = icon.get()) i->color.a = ready_ ? 1.f : idleIconAlpha;
}

}  // namespace orb
