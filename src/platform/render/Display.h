#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace orb {

class Engine;
namespace render_internal {
class GlesPath;
}

/// Where frames go: a window on the screen, or an offscreen surface for headless runs. Both draw
/// with the same layers; the app paces the frames.
class Display {
 public:
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  /// A resizable window titled "Orblify3D" with an accelerated renderer (software when none).
  /// Returns nullptr and a one-line reason in `error` (when given) if no window can be opened.
  static std::unique_ptr<Display> OpenWindow(int w, int h, bool fullscreen, std::string* error);
  /// An offscreen surface of w x h pixels drawn by SDL's software renderer; needs no video
  /// driver. Returns nullptr (with a log line) only when memory runs out.
  static std::unique_ptr<Display> OpenOffscreen(int w, int h);

  /// The size of the drawn frame, in output pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  bool offscreen() const { return window_ == nullptr; }

  /// Window: switches between full screen (at the desktop's resolution) and a window; the resize
  /// event that follows reaches Resize. Does nothing offscreen.
  ///
  /// On the desktop full screen is a borderless window over the whole display, and leaving it
  /// gives the window back its place and size: a window manager's full-screen state would need a
  /// window manager, and without one SDL reports the display's size while the window keeps its
  /// own, so the frame would be laid out for a size the window never gets. Resizing the window
  /// itself makes the system report the size it really took, whoever decides it.
  void ToggleFullscreen();
  /// Whether the window is in full screen now (through ToggleFullscreen or at opening).
  bool fullscreen() const { return fullscreen_; }
  /// Offscreen: a new surface of w x h. Window: after a resize event, re-reads the output size
  /// (the arguments are the window's new size in window units and are not needed).
  void Resize(int w, int h);
  /// Tells the engine the frame size, has every engine system that is a RenderLayer prepare its
  /// picture, then clears, calls their Draw in ascending LayerOrder and presents; a window whose
  /// layers all say their picture is the one last drawn is left as it is. Layers must leave the
  /// render target as they found it and must draw the same picture when called twice for one
  /// frame.
  void DrawFrame(Engine& engine);
  /// The next DrawFrame draws even an unchanged picture (the window was uncovered or shown).
  void RedrawNext() { redrawNext_ = true; }
  /// Frames that DrawFrame left as they were, since the display opened.
  long long framesLeftAsTheyWere() const { return framesLeftAsTheyWere_; }
  /// Blocks until the GPU has finished the presented frame (a one-pixel read), for timing.
  void WaitForFrame();

  /// Writes the last drawn frame as a PNG, through a temporary file of its own beside it that is
  /// renamed over the target; false when it cannot (always in the web page, which is built
  /// without PNG support), with the reason in `reason` when given, else in a log line.
  bool SaveScreenshot(const std::string& pngPath, std::string* reason = nullptr);
  /// Copies a rectangle of the last drawn frame (top-left origin, clipped to the frame) into
  /// `rgba`, four bytes per pixel, row by row; false when nothing could be read. A window's
  /// presented frame cannot be read back, so there the layers of the engine last passed to
  /// DrawFrame draw it again into a texture: that engine must still exist.
  bool ReadPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& rgba);

  /// The window for the event pump; nullptr offscreen.
  SDL_Window* sdlWindow() const { return window_; }
  /// The renderer the layers draw with; owned by the display. Whoever draws with it outside
  /// the layers calls RedrawNext() before the next DrawFrame. Asking for it gives SDL its GL
  /// state back (the layers' GL path keeps its own from frame to frame).
  SDL_Renderer* sdlRenderer() const;
  /// The render driver's name ("software", "opengles2", ...).
  const std::string& driverName() const { return driver_; }
  /// Whether the layers draw into the window through their own GL path (SDL's GLES2 renderer).
  bool hasOwnGlPath() const { return gles_ != nullptr; }

 private:
  Display() = default;
  bool MakeOffscreen(int w, int h);
  void ReleaseRenderer();
  void RefreshWindowTarget();
  /// Gets every layer's picture ready; false when a layer cannot tell whether it changed.
  bool PrepareLayers(Engine& engine);
  void DrawPrepared();
  void SetFullscreen(bool full);
  void DrawLayers(Engine& engine);
  /// Window only: draws the last frame again into the capture texture, left as the target.
  bool RedrawIntoCapture();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The layers' own GL drawing into the window, when the renderer is SDL's GLES2 one.
  std::unique_ptr<render_internal::GlesPath> gles_;
  SDL_Surface* surface_ = nullptr;
  // Window read-backs: the last frame drawn again on demand, since the back buffer is undefined
  // after presenting; drawing every frame into a texture and copying it out cost more.
  SDL_Texture* capture_ = nullptr;
  int captureWidth_ = 0, captureHeight_ = 0;
  Engine* lastEngine_ = nullptr;
  std::string driver_;
  // The engine's layers in drawing order, found again when its systems change.
  std::vector<std::pair<int, size_t>> layerOrder_;
  std::vector<class RenderLayer*> layers_;
  std::uint64_t layersOf_ = 0;  // the engine's systemsVersion() they were found at
  // Each layer's picture number this frame, and at the frame last drawn into the window.
  std::vector<std::pair<const class RenderLayer*, std::uint64_t>> pictures_, drawnPictures_;
  bool redrawNext_ = true;
  long long framesLeftAsTheyWere_ = 0;
  int width_ = 0, height_ = 0;
  bool fullscreen_ = false;
  int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;  // the place to go back to
};

}  // namespace orb
