#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "platform/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace orb::ui_internal {

/// Rasterises text with SDL_ttf into white textures (coverage in alpha) that the painter tints,
/// keyed by (text, pixel size, bold, outline, wrap width, alignment). Entries not drawn for a
/// while are dropped. Opens the fonts on first use and initialises SDL_ttf once if nobody has.
class TextCache {
 public:
  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// One rasterised text and the metrics that place it.
  struct Entry {
    TexturePtr texture;
    int width = 0, height = 0;
    /// Pixels from the top of the texture to the first line's baseline.
    int ascent = 0;
    /// Height of a capital letter above the baseline.
    int capHeight = 0;
    /// Distance between lines.
    int lineSkip = 0;
    std::uint64_t lastUsed = 0;
  };

  /// The cached raster of `utf8`, made on first use; nullptr when there is no font or the text
  /// is empty. `outline` > 0 gives the glyphs' rim of that many pixels (a texture 2 * outline
  /// larger); `wrapWidth` > 0 breaks lines to that width; `align` is 0 left, 1 centre, 2 right
  /// for the lines of a wrapped text. Valid until the next EndFrame().
  const Entry* Get(const std::string& utf8, int pixelSize, bool bold, int outline = 0, int wrapWidth = 0,
                   int align = 1);
  /// Call once per drawn frame: ages the entries and drops the ones unused for a few seconds.
  void EndFrame();
  size_t size() const { return entries_.size(); }

 private:
  using Key = std::tuple<std::string, int, bool, int, int, int>;
  TTF_Font* Font(int pixelSize, bool bold, int outline);
  bool EnsureLibrary();

  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
  std::map<Key, Entry> entries_;
  std::uint64_t frame_ = 0;
  bool libraryFailed_ = false;
  bool reportedFont_ = false;
};

}  // namespace orb::ui_internal
