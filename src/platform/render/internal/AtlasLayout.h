#pragma once
#include <cstdint>
#include <optional>

namespace orb::render_internal {

/// Where one image lies in an atlas: its pixels at (x, y), w x h, inside a one-pixel border that
/// repeats its edge pixels, so linear filtering at its edge reads what a clamped texture would.
struct AtlasSlot {
  int x = 0, y = 0, w = 0, h = 0;
};

/// Rows of images packed left to right, each row as tall as its tallest image, in a square of
/// `size` pixels; nothing is ever freed but by Reset(). Placement only, no pixels.
class AtlasLayout {
 public:
  explicit AtlasLayout(int size) : size_(size) {}

  /// A place for a w x h image (with its border), or nothing when the atlas has no room left.
  std::optional<AtlasSlot> Place(int w, int h);
  /// Forgets every placement.
  void Reset();
  int size() const { return size_; }
  /// Grows the square (placements stay where they are).
  void Grow(int size) { size_ = size > size_ ? size : size_; }

 private:
  int size_;
  int rowX_ = 0, rowY_ = 0, rowHeight_ = 0;
};

/// An atlas coordinate (0..1 across the whole atlas) for a coordinate t (0..1 across the slot's
/// image) along one axis: texel centres of the image land on the centres of its atlas texels.
inline float AtlasCoordinate(float t, int slotStart, int slotLength, int atlasSize) {
  return (static_cast<float>(slotStart) + t * static_cast<float>(slotLength)) / static_cast<float>(atlasSize);
}

}  // namespace orb::render_internal
