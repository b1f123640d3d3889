#include "platform/ui/internal/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/FontFiles.h"

namespace orb::ui_internal {
namespace {

// Sizes change with the window; past this many open faces they are all closed and reopened.
constexpr size_t kMaxFonts = 48;
// An entry not drawn for this many frames is dropped (a live score makes a new text each change).
constexpr std::uint64_t kMaxIdleFrames = 180;

// A face of the game's font read from its file once for the run into memory, where the file's
// bytes stay for the run (the faces opened from them read them until they close). FreeType
// reads a font in many small pieces, each a call into the file system: into the page's
// in-memory one, a call out of the module each, a tenth of its first frame's text.
TTF_Font* OpenFace(bool bold, int pixelSize) {
  struct FontFile {
    void* bytes = nullptr;
    size_t size = 0;
    bool read = false;
  };
  static FontFile files[2];
  const char* path = bold ? fonts::kBold : fonts::kRegular;
  FontFile& file = files[bold ? 1 : 0];
  if (!file.read) {
    file.read = true;
    file.bytes = SDL_LoadFile(path, &file.size);
  }
  if (!file.bytes || file.size == 0) return TTF_OpenFont(path, pixelSize);  // tells why in TTF_GetError
  return TTF_OpenFontRW(SDL_RWFromConstMem(file.bytes, static_cast<int>(file.size)), 1, pixelSize);
}

// SDL_ttf's blended text is ARGB8888 (its general conversion to RGBA takes SDL's slowest
// blitter, a quarter of a first frame's text). Returns false for any other surface.
bool CopyArgb8888(const SDL_Surface& from, Texture& to) {
  if (from.format->format != SDL_PIXELFORMAT_ARGB8888 || from.w != to.width() || from.h != to.height()) return false;
  std::uint8_t* dst = to.mutablePixels();
  for (int y = 0; y < from.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(from.pixels) +
                                                      static_cast<size_t>(y) * from.pitch);
    for (int x = 0; x < from.w; ++x, dst += 4) {
      Uint32 p = row[x];
      dst[0] = static_cast<std::uint8_t>(p >> 16);
      dst[1] = static_cast<std::uint8_t>(p >> 8);
      dst[2] = static_cast<std::uint8_t>(p);
      dst[3] = static_cast<std::uint8_t>(p >> 24);
    }
  }
  to.MarkChanged();
  return true;
}

}  // namespace

TextCache::~TextCache() {
  // Fonts belong to SDL_ttf; after someone's TTF_Quit they are already gone.
  if (TTF_WasInit() > 0)
    for (auto& [key, font] : fonts_)
      if (font) TTF_CloseFont(font);
}

bool TextCache::EnsureLibrary() {
  if (libraryFailed_) return false;
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    libraryFailed_ = true;
    Log(std::string("ui: no text: TTF_Init failed: ") + TTF_GetError());
    return false;
  }
  return true;
}

TTF_Font* TextCache::Font(int pixelSize, bool bold, int outline) {
  auto key = std::make_tuple(pixelSize, bold, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!EnsureLibrary()) return nullptr;
  if (fonts_.size() >= kMaxFonts) {
    for (auto& [k, f] : fonts_)
      if (f) TTF_CloseFont(f);
    fonts_.clear();
  }
  TTF_Font* font = OpenFace(bold, pixelSize);
  if (!font && bold) font = OpenFace(false, pixelSize);
  if (!font) {
    if (!reportedFont_) Log(std::string("ui: cannot open font ") + fonts::kRegular + ": " + TTF_GetError());
    reportedFont_ = true;
  } else {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
  }
  fonts_[key] = font;  // a failure is remembered too, so it is tried once
  return font;
}

const TextCache::Entry* TextCache::Get(const std::string& utf8, int pixelSize, bool bold, int outline, int wrapWidth,
                                       int align) {
  if (utf8.empty() || pixelSize < 1) return nullptr;
  Key key{utf8, pixelSize, bold, outline, wrapWidth, align};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  TTF_Font* font = Font(pixelSize, bold, outline);
  if (!font) return nullptr;

  SDL_Color white{255, 255, 255, 255};
  bool multiline = wrapWidth > 0 || utf8.find('\n') != std::string::npos;
  SDL_Surface* surface = nullptr;
  if (multiline) {
    TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_CENTER);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, static_cast<Uint32>(wrapWidth));
  } else {
    surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  }
  Entry entry;
  entry.lastUsed = frame_;
  if (surface) {
    auto texture = std::make_shared<Texture>(surface->w, surface->h);
    if (CopyArgb8888(*surface, *texture)) {
      entry.width = surface->w;
      entry.height = surface->h;
      entry.texture = std::move(texture);
      entry.ascent = TTF_FontAscent(font);
      entry.lineSkip = TTF_FontLineSkip(font);
      int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
      entry.capHeight = TTF_GlyphMetrics32(font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0 ? maxy : entry.ascent;
    }
    SDL_FreeSurface(surface);
  }
  // A text that cannot be rendered is remembered empty, so it is not retried every frame.
  auto& stored = entries_[key] = std::move(entry);
  return stored.texture ? &stored : nullptr;
}

void TextCache::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();)
    it = frame_ - it->second.lastUsed > kMaxIdleFrames ? entries_.erase(it) : std::next(it);
}

}  // namespace orb::ui_internal
