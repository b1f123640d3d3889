#include "platform/render/Display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderLayer.h"
#include "platform/render/internal/CanvasFit.h"
#include "platform/render/internal/GlesPath.h"
#include "platform/render/internal/PngFile.h"
#include "platform/render/internal/RendererRegistry.h"

namespace orb {
namespace {

using render_internal::RegisterRenderer;
using render_internal::UnregisterRenderer;

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

std::string SdlError() { return OneLine(SDL_GetError()); }

// SDL reads SDL_RENDER_DRIVER itself; without it we prefer GLES2, the quickest GL path found on
// software GL (Xvfb's llvmpipe), and let SDL pick when that fails.
int PreferredDriverIndex() {
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (forced && *forced) return -1;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengles2") == 0) return i;
  }
  return -1;
}

std::string DriverName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
}

}  // namespace

Display::~Display() {
  ReleaseRenderer();
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

std::unique_ptr<Display> Display::OpenWindow(int w, int h, bool fullscreen, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Log("render: " + why);
    return std::unique_ptr<Display>();
  };
  // A phone's back key reaches the game as SDLK_AC_BACK instead of closing the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display to open a window on: " + SdlError());
#ifdef __EMSCRIPTEN__
  // The page draws only with WebGL: a window made without it is made again by SDL's GLES2
  // renderer, resizing the canvas twice more on the page's start.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL |
                 (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#else
  // Full screen is entered once the window stands (SetFullscreen).
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  SDL_Window* window = SDL_CreateWindow("Orblify3D", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, w),
                                        std::max(1, h), flags);
  if (!window) {
    std::string why = "cannot open a window: " + SdlError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  std::unique_ptr<Display> d(new Display);
  d->window_ = window;
  int preferred = PreferredDriverIndex();
  // SDL turns its draw-call batching off when a driver is picked by index (the app might call
  // GL itself); ours draws only through SDL's renderer, and without batching every geometry
  // call re-uploads its vertices and re-binds its state (140 uploads a frame with a full box; in
  // the page that doubled the frame's cost). An SDL_RENDER_BATCHING setting in the environment
  // still wins.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  d->renderer_ = SDL_CreateRenderer(window, preferred, SDL_RENDERER_ACCELERATED);
  if (!d->renderer_ && preferred >= 0) d->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!d->renderer_) {
    Log("render: no accelerated renderer (" + SdlError() + "), drawing in software");
    d->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!d->renderer_) return fail("cannot draw into the window: " + SdlError());
  RegisterRenderer(d->renderer_);
  d->driver_ = DriverName(d->renderer_);
  // ORBLIFY_SDL_DRAW=1 keeps every draw in SDL's renderer (to compare the two).
  const char* sdlOnly = SDL_getenv("ORBLIFY_SDL_DRAW");
  if (d->driver_ == "opengles2" && !(sdlOnly && *sdlOnly == '1')) {
    d->gles_ = render_internal::GlesPath::Make(d->renderer_);
    render_internal::RegisterGlesPath(d->renderer_, d->gles_.get());
  }
  d->RefreshWindowTarget();
#ifdef __EMSCRIPTEN__
  d->fullscreen_ = fullscreen;
#else
  if (fullscreen) d->SetFullscreen(true);
#endif
  Log("render: window " + std::to_string(d->width_) + "x" + std::to_string(d->height_) + " drawn by " + d->driver_ +
      (d->gles_ ? " with the layers' own GL path" : ""));
  return d;
}

void Display::ToggleFullscreen() {
  if (!window_) return;
  SetFullscreen(!fullscreen_);
}

void Display::SetFullscreen(bool full) {
  redrawNext_ = true;
#ifdef __EMSCRIPTEN__
  if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log("render: cannot switch full screen: " + SdlError());
#else
  if (full) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
      Log("render: cannot switch full screen: " + SdlError());
      return;
    }
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, std::max(1, windowedW_), std::max(1, windowedH_));
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
#endif
  fullscreen_ = full;
  RefreshWindowTarget();
}

std::unique_ptr<Display> Display::OpenOffscreen(int w, int h) {
  std::unique_ptr<Display> d(new Display);
  if (!d->MakeOffscreen(w, h)) return nullptr;
  return d;
}

bool Display::MakeOffscreen(int w, int h) {
  ReleaseRenderer();
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGB888);
  if (!surface_) {
    Log("render: cannot make an offscreen surface: " + SdlError());
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    Log("render: cannot draw offscreen: " + SdlError());
    return false;
  }
  RegisterRenderer(renderer_);
  driver_ = DriverName(renderer_);
  width_ = surface_->w;
  height_ = surface_->h;
  return true;
}

void Display::ReleaseRenderer() {
  if (capture_) SDL_DestroyTexture(capture_);
  capture_ = nullptr;
  if (renderer_) {
    render_internal::UnregisterGlesPath(renderer_);
    gles_.reset();  // its GL objects go while the renderer's context lives
    UnregisterRenderer(renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  renderer_ = nullptr;
  if (surface_ && !window_) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
}

SDL_Renderer* Display::sdlRenderer() const {
  if (gles_) gles_->GiveStateBack();
  return renderer_;
}

void Display::RefreshWindowTarget() {
  if (gles_) gles_->ForgetSdlState();  // SDL's viewport changes
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  // In the page the output is the canvas, which must not pass what the drawing buffer holds;
  // SDL still counts the window's size times the pixel ratio, so its viewport is put on the
  // part of that which the buffer is (GL's origin is at the bottom).
  int cw = w, ch = h;
  if (render_internal::FitCanvasToDrawingBuffer(cw, ch) && cw > 0 && ch > 0 && (cw < w || ch < h)) {
    SDL_Rect part{0, h - ch, cw, ch};
    SDL_RenderSetViewport(renderer_, &part);
    w = cw;
    h = ch;
  }
  width_ = std::max(1, w);
  height_ = std::max(1, h);
}

void Display::Resize(int w, int h) {
  redrawNext_ = true;
  if (window_) {
    if (renderer_) RefreshWindowTarget();
  } else if (w != width_ || h != height_) {
    MakeOffscreen(w, h);
  }
}

bool Display::PrepareLayers(Engine& engine) {
  engine.SetScreenSize(width_, height_);
  if (layersOf_ != engine.systemsVersion()) {
    layersOf_ = engine.systemsVersion();
    layers_ = engine.SystemsOf<RenderLayer>();
    // Ties keep the systems' own order; an index tie-break keeps std::sort from allocating.
    layerOrder_.clear();
    for (size_t i = 0; i < layers_.size(); ++i) layerOrder_.emplace_back(layers_[i]->LayerOrder(), i);
    std::sort(layerOrder_.begin(), layerOrder_.end());
  }
  RenderContext ctx{renderer_, width_, height_};
  pictures_.clear();
  bool known = true;
  for (auto& [order, i] : layerOrder_) {
    std::uint64_t key = layers_[i]->PreparePicture(ctx);
    known = known && key != 0;
    pictures_.emplace_back(layers_[i], key);
  }
  return known;
}

void Display::DrawPrepared() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // A clear is a pass over every pixel (and in the page a WebGL call): the first layer's own
  // clear would paint over this one.
  if (layerOrder_.empty() || !layers_[layerOrder_.front().second]->ClearsTarget()) {
    if (gles_) gles_->ForgetSdlState();  // SDL's clear colour changes
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  RenderContext ctx{renderer_, width_, height_};
  // The GL path keeps its state from one layer to the next while only it draws, and on into the
  // next frame (no hand-over at all while SDL draws nothing); a layer that may draw through SDL
  // gets SDL's state back first. Layers do not clear through SDL.
  if (gles_) gles_->BeginFrame();
  for (auto& [order, i] : layerOrder_) {
    RenderLayer* layer = layers_[i];
    if (gles_ && !layer->DrawsOnlyGeometry()) gles_->GiveStateBack();
    layer->Draw(ctx);
  }
  if (gles_) gles_->EndFrame();
}

void Display::DrawLayers(Engine& engine) {
  PrepareLayers(engine);
  DrawPrepared();
}

void Display::DrawFrame(Engine& engine) {
  if (!renderer_) return;
  bool sameEngine = lastEngine_ == &engine;
  lastEngine_ = &engine;
  bool known = PrepareLayers(engine);
  // A window keeps showing its last frame: drawing the same picture again only costs (a
  // phone's battery above all, on a pause menu or an end screen).
  if (window_ && known && sameEngine && !redrawNext_ && pictures_ == drawnPictures_) {
    ++framesLeftAsTheyWere_;
    return;
  }
  // A new size, or SDL drawn from outside: the GL path has SDL set its state again.
  if (gles_ && redrawNext_) gles_->ForgetSdlState();
  DrawPrepared();
#ifdef __EMSCRIPTEN__
  // The browser shows the canvas when the frame's callback returns. SDL's present would run its
  // queue, empty while the GL path holds the state, and ask EGL for a swap that in the page
  // only asks WebGL whether its context was lost, a call out of the wasm each frame.
  if (!gles_ || !gles_->holdsState()) SDL_RenderPresent(renderer_);
#else
  SDL_RenderPresent(renderer_);
#endif
  drawnPictures_.swap(pictures_);
  if (!known) drawnPictures_.clear();
  redrawNext_ = false;
}

void Display::WaitForFrame() {
  if (!renderer_) return;
  if (gles_) gles_->GiveStateBack();  // SDL flushes before it reads
  std::uint8_t pixel[4];
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
}

bool Display::RedrawIntoCapture() {
  if (!lastEngine_) {
    Log("render: no frame drawn yet to read");
    return false;
  }
  if (capture_ && (captureWidth_ != width_ || captureHeight_ != height_)) {
    SDL_DestroyTexture(capture_);
    capture_ = nullptr;
  }
  if (!capture_) {
    capture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    captureWidth_ = width_;
    captureHeight_ = height_;
  }
  if (gles_) gles_->ForgetSdlState();
  if (!capture_ || SDL_SetRenderTarget(renderer_, capture_) != 0) {
    Log("render: cannot draw a frame to read back: " + SdlError());
    return false;
  }
  DrawLayers(*lastEngine_);
  return true;
}

bool Display::ReadPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) {
  if (!renderer_) return false;
  SDL_Rect r{std::max(0, x), std::max(0, y), 0, 0};
  r.w = std::min(x + w, width_) - r.x;
  r.h = std::min(y + h, height_) - r.y;
  if (r.w <= 0 || r.h <= 0) return false;
  if (window_ && !RedrawIntoCapture()) return false;
  rgba.resize(static_cast<size_t>(r.w) * r.h * 4);
  int rc = SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, rgba.data(), r.w * 4);
  if (window_) SDL_SetRenderTarget(renderer_, nullptr);
  if (rc != 0) {
    Log("render: cannot read the frame: " + SdlError());
    return false;
  }
  return true;
}

namespace {


}  // namespace

bool Display::SaveScreenshot(const std::string& pngPath, std::string* reason) {
  auto fail = [&](std::string text) {
    if (reason)
      *reason = std::move(text);
    else
      Log("render: cannot write the screenshot " + pngPath + ": " + text);
    return false;
  };
  if (!renderer_) return fail("no renderer");
  if (const char* why = render_internal::PngUnavailableReason()) return fail(why);
  std::vector<std::uint8_t> pixels;
  if (!ReadPixels(0, 0, width_, height_, pixels)) return fail("cannot read the frame back: " + SdlError());
  std::string why = render_internal::WritePngFile(pngPath, pixels.data(), width_, height_);
  return why.empty() || fail(why);
}

}  // namespace orb
