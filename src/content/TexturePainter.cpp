#include "content/TexturePainter.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace orb {
namespace {

void CopyInto(Texture& texture, const SkinPixels& pixels) {
  if (pixels.width != texture.width() || pixels.height != texture.height()) return;
  std::copy(pixels.rgba.begin(), pixels.rgba.end(), texture.mutablePixels());
  texture.MarkChanged();
}

struct PendingPaint {
  TexturePtr texture;
  TexturePainter::RowPainter paint;
  bool queued = false;  // wanted soon: painted by PaintPending in request order
  SkinPixels img;       // rows painted so far, allocated on the first row
  int nextRow = 0;

  // Paints up to `rows` more rows; returns true when the texture is complete (and filled).
  bool PaintRows(int rows) {
    if (img.rgba.empty()) img = skin_art::Blank(texture->width(), texture->height());
    int end = std::min(img.height, nextRow + rows);
    paint(img, nextRow, end);
    nextRow = end;
    if (nextRow < img.height) return false;
    CopyInto(*texture, img);
    return true;
  }
};

// Textures handed out but not painted yet, in request order. Never destroyed: a scene reload
// must find them again.
std::deque<PendingPaint>& Pending() {
  static auto* pending = new std::deque<PendingPaint>();
  return *pending;
}

// Paints the queued textures a little every frame, so the scene starts quickly and every
// texture is ready long before a player could reach it.
class PendingPaintBehaviour : public Behaviour {
 public:
  void Update() override {
    if (!TexturePainter::PaintPending(TexturePainter::kPixelsPerFrame)) Destroy(gameObject());
  }
};

}  // namespace

TexturePtr TexturePainter::Make(int width, int height, RowPainter paint, When when) {
  auto texture = std::make_shared<Texture>(width, height);
  PendingPaint p;
  p.texture = texture;
  p.paint = std::move(paint);
  Pending().push_back(std::move(p));
  Want(texture, when);
  return texture;
}

void TexturePainter::Want(const TexturePtr& texture, When when) {
  auto& pending = Pending();
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (it->texture != texture) continue;
    if (when == When::Now) {
      PendingPaint p = std::move(*it);
      pending.erase(it);
      p.PaintRows(p.texture->height());
    } else if (when == When::Soon && !it->queued) {
      // Behind everything already queued, ahead of what nobody has asked for yet.
      PendingPaint p = std::move(*it);
      p.queued = true;
      pending.erase(it);
      auto at = std::find_if(pending.begin(), pending.end(), [](const PendingPaint& q) { return !q.queued; });
      pending.insert(at, std::move(p));
    }
    return;
  }
}

bool TexturePainter::PaintPending(long budgetPixels) {
  auto& pending = Pending();
  while (budgetPixels > 0 && !pending.empty() && pending.front().queued) {
    PendingPaint& next = pending.front();
    int width = std::max(1, next.texture->width());
    int rows = static_cast<int>(std::max<long>(1, budgetPixels / width));
    budgetPixels -= static_cast<long>(rows) * width;
    if (next.PaintRows(rows)) pending.pop_front();
  }
  return !pending.empty() && pending.front().queued;
}

void TexturePainter::AddPainter(Engine& engine) {
  engine.CreateObject("TexturePainter").AddComponent<PendingPaintBehaviour>();
}

}  // namespace orb
