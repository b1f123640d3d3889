#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace orb {

class Camera;
class Texture;

/// One vertex as the renderer takes it: position in target pixels (origin top-left, y down),
/// colour that multiplies the texel, texture coordinates 0..1.
struct DrawVertex {
  float x = 0, y = 0;
  Rgba8 color{};
  float u = 0, v = 0;
};

/// A lit, textured sphere handed whole to a target that shades spheres itself (the GL path),
/// instead of its triangles: a few numbers per sphere, nothing to rebuild when it holds still.
/// Looks as SphereModel's triangles do; see there.
struct DrawSphere {
  const Texture* texture = nullptr;
  /// Target pixels, origin top-left.
  Vec2 centre{};
  float pixelRadius = 0;
  /// Carries camera-space directions (x right, y up, z away from the viewer) into the frame of
  /// the sphere's texture (SphereModel's u around +y, v from the +y pole down).
  Quat turn{};
  Color tint{};
  bool highlight = true, outline = true;
};

/// A run of triangles that share one texture (nullptr: untextured), or a run of spheres
/// (sphereCount > 0, no triangles, each sphere with its own texture). Indices count from the
/// batch's first vertex.
struct DrawBatch {
  const Texture* texture = nullptr;
  int firstVertex = 0, vertexCount = 0;
  int firstIndex = 0, indexCount = 0;
  int firstSphere = 0, sphereCount = 0;
};

/// Triangles ready for the renderer, built without touching SDL. Consecutive draws with the same
/// texture share a batch. Clearing keeps the capacity, so a steady frame allocates nothing.
class GeometryBuffer {
 public:
  /// Empties the buffer for the next frame.
  void Clear();
  /// Starts (or continues, for the same texture) a batch of triangles; returns the index that
  /// the next added vertex will have inside the batch.
  int Begin(const Texture* texture);
  /// Adds a sphere, to the current run of spheres or a new one.
  void AddSphere(const DrawSphere& sphere);
  /// Adds a vertex to the current batch. Unsafe without a Begin() first.
  void AddVertex(const DrawVertex& v) {
    vertices_.push_back(v);
    ++batches_.back().vertexCount;
  }
  /// Appends n vertices to the current batch and returns them to fill in; valid until the next
  /// addition. Unsafe without a Begin() first.
  DrawVertex* AddVertices(int n) {
    size_t at = vertices_.size();
    vertices_.resize(at + static_cast<size_t>(n));
    batches_.back().vertexCount += n;
    return vertices_.data() + at;
  }
  /// Appends n indices (a multiple of 3, batch-relative) to fill in, like AddVertices().
  int* AddIndices(int n) {
    size_t at = indices_.size();
    indices_.resize(at + static_cast<size_t>(n));
    batches_.back().indexCount += n;
    return indices_.data() + at;
  }
  /// Adds a triangle of batch-relative vertex indices. Unsafe without a Begin() first.
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    batches_.back().indexCount += 3;
  }

  /// Adds another buffer's triangles after these, as if they had been drawn here in its order
  /// (a first batch of the current texture continues the current batch).
  void Append(const GeometryBuffer& other);

  /// The built data; valid until the next Clear() or addition.
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<DrawBatch>& batches() const { return batches_; }
  const std::vector<DrawSphere>& spheres() const { return spheres_; }

 private:
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  std::vector<DrawBatch> batches_;
  std::vector<DrawSphere> spheres_;
};

/// Folds what a picture is made of into a number that stands for it (RenderLayer::PreparePicture).
struct PictureHash {
  std::uint64_t value = 1469598103934665603ull;
  void Add(std::uint64_t v) {
    value = (value ^ v) * 1099511628211ull;
    value ^= value >> 29;
  }
  void Add(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Add(std::uint64_t{bits});
  }
  void Add(Vec2 v) {
    Add(v.x);
    Add(v.y);
  }
  void Add(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  void AddPointer(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  /// Eight bytes at a time, the tail zero-padded.
  void AddBytes(const void* data, size_t n);
  /// Never 0, which means "cannot tell".
  std::uint64_t Get() const { return value ? value : 1; }
};

/// The main camera's orthographic mapping frozen for one frame: world points to target pixels
/// (origin top-left) and depths, as plain arithmetic.
struct ViewProjection {
  /// Reads the camera's placement, size, aspect and viewport and the engine's screen size.
  static ViewProjection From(const Camera& camera);

  Vec3 position{}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  /// The camera's rotation (right, up and forward are its images of x, y and z).
  Quat rotation{};
  /// The target shades spheres itself: sphere models hand it DrawSphere records where they
  /// can, instead of triangles.
  bool drawsSpheres = false;
  /// Pixels per world unit along right and up.
  float pixelsPerUnitX = 1, pixelsPerUnitY = 1;
  /// The drawing target's size in pixels.
  int width = 1, height = 1;
  /// Where the camera's centre lands, in target pixels with the origin at the top-left.
  Vec2 centre{0.5f, 0.5f};

  /// Top-left-origin pixel position of a world point.
  Vec2 ToPixels(Vec3 world) const {
    Vec3 rel = world - position;
    return {centre.x + Vec3::Dot(rel, right) * pixelsPerUnitX, centre.y - Vec3::Dot(rel, up) * pixelsPerUnitY};
  }
  /// Distance in front of the camera along its forward axis; larger is farther.
  float Depth(Vec3 world) const { return Vec3::Dot(world - position, forward); }
};

/// Something the world layer draws: a sprite, a sphere model or a particle burst. The renderer
/// sorts them by sortingOrder, then farthest first, and asks each for its triangles.
class WorldDrawable {
 public:
  virtual ~WorldDrawable() = default;
  /// Lower orders draw first (further back) whatever their depth.
  int sortingOrder = 0;

  /// The component this drawable is; the renderer skips it while its object is destroyed or
  /// inactive.
  virtual const class Component& drawComponent() const = 0;
  /// The point whose depth orders this drawable among others of its sortingOrder.
  virtual Vec3 drawPosition() const = 0;
  /// Appends this frame's triangles. Called during drawing only; must not change the scene.
  virtual void BuildGeometry(const ViewProjection& view, GeometryBuffer& out) const = 0;
  /// After BuildGeometry: a number that changes whenever the triangles just built, or the
  /// pixels of their textures, differ from the last ones; 0 when the drawable cannot tell.
  virtual std::uint64_t PictureKey() const { return 0; }
};

}  // namespace orb
