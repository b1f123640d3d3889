/*
 * Collects triangles and spheres into flat arrays cut into batches, hashes raw bytes, and freezes
 * a camera into plain pixel arithmetic. A new batch records where its run starts in those arrays,
 * and additions raise the counts of the last batch, so a batch stops growing once another follows
 * it. Vertex indices count from the batch's first vertex, so callers offset theirs by what Begin()
 * returns.
 */
#include "platform/render/Geometry.h"

#include <algorithm>

#include "platform/render/Camera.h"

namespace orb {

void GeometryBuffer::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  spheres_.clear();
}

int GeometryBuffer::Begin(const Texture* texture) {
  // A sphere run also has a null texture, so without the sphereCount test untextured triangles
  // would join it.
  if (batches_.empty() || batches_.back().texture != texture || batches_.back().sphereCount > 0) {
    DrawBatch b;
    b.texture = texture;
    b.firstVertex = static_cast<int>(vertices_.size());
    b.firstIndex = static_cast<int>(indices_.size());
    batches_.push_back(b);
  }
  return batches_.back().vertexCount;
}

void GeometryBuffer::Append(const GeometryBuffer& other) {
  for (const DrawBatch& b : other.batches_) {
    for (int i = 0; i < b.sphereCount; ++i) AddSphere(other.spheres_[static_cast<size_t>(b.firstSphere + i)]);
    if (b.sphereCount > 0) continue;
    const int base = Begin(b.texture);
    DrawVertex* v = AddVertices(b.vertexCount);
    std::copy_n(other.vertices_.begin() + b.firstVertex, b.vertexCount, v);
    int* index = AddIndices(b.indexCount);
    // Rebasing matters when the batch is continued: with 4 vertices already there, an incoming
    // index 2 becomes 6.
    for (int i = 0; i < b.indexCount; ++i) index[i] = other.indices_[static_cast<size_t>(b.firstIndex + i)] + base;
  }
}

void GeometryBuffer::AddSphere(const DrawSphere& sphere) {
  if (batches_.empty() || batches_.back().sphereCount == 0) {
    DrawBatch b;
    b.firstVertex = static_cast<int>(vertices_.size());
    b.firstIndex = static_cast<int>(indices_.size());
    b.firstSphere = static_cast<int>(spheres_.size());
    batches_.push_back(b);
  }
  spheres_.push_back(sphere);
  ++batches_.back().sphereCount;
}

void PictureHash::AddBytes(const void* data, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t whole = n / 8 * 8;
  for (size_t i = 0; i < whole; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    Add(word);
  }
  // For n = 20, two whole words are added, then the last 4 bytes mixed with 20. Mixing in the
  // length tells real trailing zeros from padding.
  std::uint64_t tail = 0;
  std::memcpy(&tail, bytes + whole, n - whole);
  Add(tail ^ n);
}

ViewProjection ViewProjection::From(const Camera& camera) {
  ViewProjection v;
  const Transform& t = camera.transform();
  v.position = t.position();
  v.right = t.right();
  v.up = t.up();
  v.forward = t.forward();
  v.rotation = t.rotation();
  v.width = camera.pixelWidth();
  v.height = camera.pixelHeight();
  ViewRect r = camera.pixelRect();
  // The view's centre, with the origin at the target's top-left.
  v.centre = {r.x + r.width * 0.5f, static_cast<float>(v.height) - (r.y + r.height * 0.5f)};
  float h = camera.orthographicSize > 1e-6f ? camera.orthographicSize : 1e-6f;
  float w = h * camera.aspect();
  // The orthographic size is half the visible height: 600 pixels at size 5 give 60 pixels per
  // unit.
  v.pixelsPerUnitY = r.height / (2.f * h);
  v.pixelsPerUnitX = r.width / (2.f * w);
  return v;
}

}  // namespace orb
