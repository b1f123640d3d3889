// A desktop window's drawable is always as large as the window.
#include "platform/render/internal/CanvasFit.h"

namespace orb::render_internal {

bool FitCanvasToDrawingBuffer(int&, int&) { return false; }

}  // namespace orb::render_internal
