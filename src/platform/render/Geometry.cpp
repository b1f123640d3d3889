#include "platform/render/Geometry.h"

#include "platform/render/Camera.h"

namespace orb {

void GeometryBuffer::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

int GeometryBuffer::Begin(const Texture* texture) {
  if (batches_.empty() || batches_.back().texture != texture) {
    DrawBatch b;
    b.texture = texture;
    b.firstVertex = static_cast<int>(vertices_.size());
    b.firstIndex = static_cast<int>(indices_.size());
    batches_.push_back(b);
  }
  return batches_.back().vertexCount;
}

ViewProjection ViewProjection::From(const Camera& camera) {
  ViewProjection v;
  const Transform& t = camera.transform();
  v.position = t.position();
  v.right = t.right();
  v.up = t.up();
  v.forward = t.forward();
  v.width = camera.pixelWidth();
  v.height = camera.pixelHeight();
  float h = camera.orthographicSize > 1e-6f ? camera.orthographicSize : 1e-6f;
  float w = h * camera.aspect();
  v.pixelsPerUnitY = static_cast<float>(v.height) / (2.f * h);
  v.pixelsPerUnitX = static_cast<float>(v.width) / (2.f * w);
  return v;
}

}  // namespace orb
