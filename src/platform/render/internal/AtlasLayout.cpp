/*
 * Hands out slots by moving a cursor along the current row and opening a new row below when an
 * image does not fit; closed rows are not revisited until Reset().
 */
#include "platform/render/internal/AtlasLayout.h"

namespace orb::render_internal {

std::optional<AtlasSlot> AtlasLayout::Place(int w, int h) {
  int bw = w + 2, bh = h + 2;  // the repeated border on every side
  if (w <= 0 || h <= 0 || bw > size_ || bh > size_) return std::nullopt;
  if (rowX_ + bw > size_) {
    rowY_ += rowHeight_;
    rowX_ = 0;
    rowHeight_ = 0;
  }
  if (rowY_ + bh > size_) return std::nullopt;
  // In an empty layout a 1 x 1 image gets slot (1, 1) and moves rowX_ to 3.
  AtlasSlot slot{rowX_ + 1, rowY_ + 1, w, h};
  rowX_ += bw;
  if (bh > rowHeight_) rowHeight_ = bh;
  return slot;
}

void AtlasLayout::Reset() {
  rowX_ = rowY_ = rowHeight_ = 0;
}

}  // namespace orb::render_internal
