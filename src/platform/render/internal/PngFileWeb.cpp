// The page saves no screenshots: it is built without SDL_image.
#include "platform/render/internal/PngFile.h"

namespace orb::render_internal {

const char* PngUnavailableReason() { return "no PNG screenshots in the web page"; }

std::string WritePngFile(const std::string&, const std::uint8_t*, int, int) { return PngUnavailableReason(); }

}  // namespace orb::render_internal
