#include "platform/render/SpriteRenderer.h"

#include "platform/core/Engine.h"
#include "platform/render/WorldRenderer.h"

namespace orb {

SpriteRenderer::~SpriteRenderer() {
  entry_.Leave(this);
}

void SpriteRenderer::Awake() {
  entry_.Join(gameObject().engine(), this);
}

void SpriteRenderer::OnDestroy() {
  entry_.Leave(this);
}

void SpriteRenderer::BuildGeometry(const ViewProjection& view, GeometryBuffer& out) const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  Quat q = t.rotation();
  Vec3 c = t.position();
  // Local quad corners scaled, then turned by the full rotation; for a flat 2D object that is
  // its turn about z.
  Vec3 ax = q * Vec3{size.x * s.x * 0.5f, 0, 0};
  Vec3 ay = q * Vec3{0, size.y * s.y * 0.5f, 0};
  Rgba8 tint = Rgba8::From(color);
  int base = out.Begin(sprite.get());
  PictureHash key;
  key.Add(sprite ? sprite->id() : 0);
  key.Add(sprite ? sprite->version() : 0);
  key.Add(std::uint64_t{tint.r} << 24 | std::uint64_t{tint.g} << 16 | std::uint64_t{tint.b} << 8 | tint.a);
  auto corner = [&](Vec3 p, float u, float v) {
    Vec2 px = view.ToPixels(p);
    key.Add(px.x);
    key.Add(px.y);
    out.AddVertex({px.x, px.y, tint, u, v});
  };
  corner(c - ax + ay, 0, 0);  // top-left of the image
  corner(c + ax + ay, 1, 0);
  corner(c + ax - ay, 1, 1);
  corner(c - ax - ay, 0, 1);
  out.AddTriangle(base, base + 1, base + 2);
  out.AddTriangle(base, base + 2, base + 3);
  key_ = key.Get();
}

}  // namespace orb
