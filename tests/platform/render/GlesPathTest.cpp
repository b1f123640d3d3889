#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Order.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderLayer.h"
#include "platform/render/SphereModel.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/render/internal/AtlasLayout.h"
#include "platform/render/internal/BuiltinTextures.h"
#include "platform/render/internal/DrawGeometry.h"
#include "platform/render/internal/PngFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace orb {
namespace {

using render_internal::AtlasCoordinate;
using render_internal::AtlasLayout;
using render_internal::AtlasSlot;

bool Overlap(const AtlasSlot& a, const AtlasSlot& b) {
  // With their borders: one pixel on every side.
  return a.x - 1 < b.x + b.w + 1 && b.x - 1 < a.x + a.w + 1 && a.y - 1 < b.y + b.h + 1 && b.y - 1 < a.y + a.h + 1;
}

TEST(AtlasLayoutTest, PlacesImagesWithTheirBordersApartAndInsideUntilFull) {
  AtlasLayout layout(64);
  std::vector<AtlasSlot> placed;
  const int sizes[][2] = {{10, 10}, {30, 5}, {1, 1}, {20, 20}, {62, 3}, {7, 40}, {15, 15}, {25, 9}};
  for (int round = 0; round < 4; ++round)
    for (auto& s : sizes) {
      std::optional<AtlasSlot> slot = layout.Place(s[0], s[1]);
      if (!slot) continue;
      EXPECT_EQ(slot->w, s[0]);
      EXPECT_EQ(slot->h, s[1]);
      EXPECT_GE(slot->x, 1);
      EXPECT_GE(slot->y, 1);
      EXPECT_LE(slot->x + slot->w + 1, 64);
      EXPECT_LE(slot->y + slot->h + 1, 64);
      for (const AtlasSlot& other : placed) EXPECT_FALSE(Overlap(*slot, other));
      placed.push_back(*slot);
    }
  EXPECT_GT(placed.size(), 8u);
  EXPECT_LT(placed.size(), 32u);  // the square filled up
  EXPECT_FALSE(layout.Place(63, 1)) << "63 pixels and two of border do not fit across 64";
  EXPECT_FALSE(layout.Place(0, 5));
  layout.Reset();
  std::optional<AtlasSlot> again = layout.Place(62, 62);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->x, 1);
  EXPECT_EQ(again->y, 1);
}

TEST(AtlasLayoutTest, TexelCentresOfAnImageLandOnTheCentresOfItsAtlasTexels) {
  const int start = 37, length = 12, atlas = 256;
  for (int i = 0; i < length; ++i) {
    float u = (static_cast<float>(i) + 0.5f) / length;
    EXPECT_FLOAT_EQ(AtlasCoordinate(u, start, length, atlas) * atlas, static_cast<float>(start + i) + 0.5f);
  }
  EXPECT_FLOAT_EQ(AtlasCoordinate(0, start, length, atlas) * atlas, static_cast<float>(start));
  EXPECT_FLOAT_EQ(AtlasCoordinate(1, start, length, atlas) * atlas, static_cast<float>(start + length));
}

// A layer over the overlay drawing through SDL itself, as the toasts and ads do: a texture
// of its own copied, a rectangle added (another blend) and a plain triangle. With `capture`
// set it reads the back buffer after them, before the display presents the frame.
class SdlDrawnLayer : public EngineSystem, public RenderLayer {
 public:
  explicit SdlDrawnLayer(Engine&) {}
  ~SdlDrawnLayer() override {
    if (texture_) SDL_DestroyTexture(texture_);
  }
  int LayerOrder() const override { return order::layer::kToasts; }
  // Reading the frame back alone draws nothing.
  bool DrawsOnlyGeometry() const override { return !drawsThroughSdl; }
  void Draw(RenderContext& ctx) override {
    if (drawsThroughSdl) DrawThroughSdl(ctx.renderer);
    if (capture) {
      capture->assign(static_cast<size_t>(ctx.width) * ctx.height * 4, 0);
      captured = SDL_RenderReadPixels(ctx.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, capture->data(), ctx.width * 4) == 0;
    }
  }
  bool drawsThroughSdl = true;
  std::vector<std::uint8_t>* capture = nullptr;
  bool captured = false;

 private:
  void DrawThroughSdl(SDL_Renderer* r) {
    if (!texture_) {
      std::vector<std::uint32_t> stripes(16 * 16);
      for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = (i / 4) % 2 ? 0xa02080f0u : 0xb0f0d020u;  // see-through: blending shows
      texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 16, 16);
      SDL_UpdateTexture(texture_, nullptr, stripes.data(), 16 * 4);
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    SDL_Rect copy{20, 250, 64, 48};
    SDL_RenderCopy(r, texture_, nullptr, &copy);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_ADD);
    SDL_SetRenderDrawColor(r, 90, 40, 10, 255);
    SDL_Rect glow{150, 240, 60, 60};
    SDL_RenderFillRect(r, &glow);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_Vertex triangle[3] = {{{100, 300}, {250, 250, 250, 160}, {}}, {{140, 300}, {250, 250, 250, 160}, {}},
                              {{120, 265}, {30, 200, 30, 255}, {}}};
    SDL_RenderGeometry(r, nullptr, triangle, 3, nullptr, 0);
  }
  SDL_Texture* texture_ = nullptr;
};

// The window's frame drawn by the layers' own GL path, read from the back buffer before it is
// presented, against the same frame drawn by SDL's renderer into a texture (what ReadPixels
// does for a window). Needs a display with GLES2 (Xvfb's software GL does).
class GlesPathTest : public ::testing::Test {
 protected:
  static constexpr int kW = 240, kH = 320;

  void SetUp() override {
    std::string error;
    window = Display::OpenWindow(kW, kH, false, &error);
    if (!window) GTEST_SKIP() << "no video driver here: " << error;
    if (!window->hasOwnGlPath()) GTEST_SKIP() << "the renderer is " << window->driverName() << ", not GLES2";
    GameObject& cam = engine.CreateObject("camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().backgroundColor = Color{0.1f, 0.1f, 0.25f, 1};
  }

  // Both pictures of the next frame: the GL path's, read from the back buffer before it is
  // presented, and SDL's (the spheres as their triangles). ORB_TEST_PICTURES=DIR writes them
  // there as PNGs, to look at a failure.
  void DrawBoth(const char* what) {
    engine.Frame(1.f / 60);
    if (throughDisplay) {
      // The frame as the display draws it, read by the layer over all the others.
      SdlDrawnLayer& top = engine.System<SdlDrawnLayer>();
      top.capture = &own;
      top.captured = false;
      window->DrawFrame(engine);
      top.capture = nullptr;
      ASSERT_TRUE(top.captured) << what << ": " << SDL_GetError();
      w = window->width();
      h = window->height();
      worldDrawCalls = render_internal::LastDrawCalls(render_internal::AtlasLayer::World);
      ASSERT_TRUE(window->ReadPixels(0, 0, w, h, sdl));
      WritePictures(what);
      return;
    }
    window->DrawFrame(engine);  // the read-back below draws this engine again
    w = window->width();
    h = window->height();
    SDL_Renderer* r = window->sdlRenderer();
    RenderContext ctx{r, w, h};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    engine.System<WorldRenderer>().Draw(ctx);
    engine.System<UiSystem>().Draw(ctx);
    worldDrawCalls = render_internal::LastDrawCalls(render_internal::AtlasLayer::World);
    own.assign(static_cast<size_t>(w) * h * 4, 0);
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, own.data(), w * 4), 0) << SDL_GetError();
    SDL_RenderPresent(r);
    ASSERT_TRUE(window->ReadPixels(0, 0, w, h, sdl));
    WritePictures(what);
  }
  void WritePictures(const char* what) const {
    if (const char* dir = std::getenv("ORB_TEST_PICTURES")) {
      render_internal::WritePngFile(std::string(dir) + "/" + what + "-gl.png", own.data(), w, h);
      render_internal::WritePngFile(std::string(dir) + "/" + what + "-sdl.png", sdl.data(), w, h);
    }
  }

  // Largest difference of any channel between the GL path's pixel i and SDL's pixel j.
  int Difference(size_t i, size_t j) const {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(own[i * 4 + c] - sdl[j * 4 + c]));
    return d;
  }
  // The same against the closest of SDL's pixels around (x, y): an edge a pixel away is no fault.
  int NearestDifference(int x, int y) const {
    size_t i = static_cast<size_t>(y) * w + x;
    int best = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
          best = std::min(best, Difference(i, static_cast<size_t>(y + dy) * w + x + dx));
    return best;
  }

  // The GL path's picture at (x, y): its brightness, and its darkest channel (high only near white).
  float Brightness(float x, float y) const {
    size_t i = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4;
    return static_cast<float>(own[i] + own[i + 1] + own[i + 2]) / 3.f;
  }
  int Whiteness(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return std::min({own[i], own[i + 1], own[i + 2]});
  }
  // Where a registered shaded sphere lies on the window, in pixels (origin top-left).
  struct Disc {
    float x, y, r;
  };
  Disc DiscOf(const SphereModel& s) const {
    Camera& camera = *Camera::main(const_cast<Engine&>(engine));
    Vec3 at = camera.WorldToScreenPoint(s.transform().position());
    float perUnit = static_cast<float>(h) / (2.f * camera.orthographicSize);
    return {at.x, static_cast<float>(h) - at.y, s.radius * s.transform().lossyScale().x * perUnit};
  }
  // The whitest pixel of a disc in the GL path's picture.
  std::pair<Vec2, int> Whitest(const Disc& c) const;

  // Outside the shaded spheres (and their outline's feather) the two pictures are the same: no
  // more than one pixel in a thousand differs by more than 2. Inside, the shader finds each
  // pixel's point of the true sphere where the triangles interpolate between the mesh's
  // vertices, so texel edges, the faceted rim and the highlight's sampling move a little: per
  // sphere, its body and its rim (the outline ring) each differ by under 5 on average, and
  // under 4% of their pixels by more than 48. A turned or mirrored texture, a lost highlight or
  // outline or a misplaced sphere is several times that.
  void ExpectSamePicture(const char* what) {
    DrawBoth(what);
    ASSERT_GT(worldDrawCalls, 0) << what;
    // The compared spheres went to the shader whole, not as triangles.
    const GeometryBuffer& world = engine.System<WorldRenderer>().BuildGeometry(*Camera::main(engine), true);
    size_t whole = 0;
    for (const DrawSphere& d : world.spheres())
      for (const SphereModel* s : shaded)
        whole += d.texture == s->texture.get() && std::hypot(d.centre.x - DiscOf(*s).x, d.centre.y - DiscOf(*s).y) < 0.5f;
    EXPECT_EQ(whole, shaded.size()) << what;
    std::vector<Disc> discs;
    for (const SphereModel* s : shaded) discs.push_back(DiscOf(*s));
    struct Tally {
      double sum = 0;
      size_t count = 0, far = 0;
    };
    // Per sphere: its body, its highlight's spot and its rim (where the outline ring lies).
    std::vector<std::array<Tally, 3>> parts(discs.size());
    const Vec3 half = render_internal::HighlightDirection();
    int worst = 0;
    size_t differing = 0, outside = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * w + x;
        float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // The pixel is the sphere's drawn last over it (the compared ones are registered in
        // their drawing order).
        bool inDisc = false;
        for (size_t k = discs.size(); k-- > 0 && !inDisc;) {
          const Disc& c = discs[k];
          float dist = std::hypot(px - c.x, py - c.y);
          if (dist > c.r + 3) continue;
          inDisc = true;
          bool spot = shaded[k]->highlight && std::hypot(px - (c.x + half.x * c.r), py - (c.y - half.y * c.r)) < 0.2f * c.r;
          size_t part = spot ? 1 : (dist > c.r - 1.5f && dist < c.r + 0.5f) ? 2 : 0;
          int near = NearestDifference(x, y);
          parts[k][part].sum += near;
          ++parts[k][part].count;
          parts[k][part].far += near > 48;
        }
        if (inDisc) continue;
        ++outside;
        int d = Difference(i, i);
        worst = std::max(worst, d);
        if (d > 2) ++differing;
      }
    EXPECT_LE(differing, outside / 1000) << what << ": worst channel difference " << worst << " outside the spheres";
    const char* names[] = {"body", "highlight", "rim"};
    for (size_t k = 0; k < discs.size(); ++k)
      for (size_t part = 0; part < 3; ++part) {
        const Tally& t = parts[k][part];
        if (t.count < 40) continue;  // a few pixels of a tiny sphere say little
        double mean = t.sum / static_cast<double>(t.count), far = static_cast<double>(t.far) / static_cast<double>(t.count);

        const double meanBound[] = {10, 15, 16}, farBound[] = {0.04, 0.1, 0.04};
        EXPECT_LT(mean, meanBound[part]) << what << ": sphere " << k << "'s " << names[part];
        EXPECT_LT(far, farBound[part]) << what << ": sphere " << k << "'s " << names[part];
      }
  }

  SpriteRenderer& Sprite(Vec3 at, Vec2 size, Color color, TexturePtr texture = nullptr) {
    GameObject& o = engine.CreateObject("sprite");
    o.transform().SetPosition(at);
    auto& s = o.AddComponent<SpriteRenderer>();
    s.color = color;
    s.size = size;
    s.sprite = std::move(texture);
    return s;
  }

  // A sprite whose texture blends additively: SDL's texture, drawn by the GL path.
  void Glow(Vec3 at) {
    auto glow = Checker(16, 16, Color{0.5f, 0.2f, 0, 1}, Color{0, 0, 0.4f, 1});
    glow->SetBlend(Texture::Blend::Add);
    Sprite(at, {1.5f, 1.5f}, Color{1, 1, 1, 1}, glow);
  }

  // A score label on a canvas over the whole window, anchored at `anchor`.
  Text& Label(Vec2 anchor) {
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>().StretchToParent();
    GameObject& label = engine.CreateObject("label", &canvas.transform());
    label.AddComponent<RectTransform>().AnchorAt(anchor, {200, 40});
    Text& text = label.AddComponent<Text>();
    text.text = "SCORE 10";
    text.fontSize = 26;
    text.color = Color{1, 1, 0.6f, 1};
    return text;
  }

  static TexturePtr Checker(int w, int h, Color a, Color b) {
    return Texture::Make(w, h, [=](int x, int y) { return ((x / 4 + y / 4) % 2) ? a : b; });
  }

  // An orb the GL path shades whole (uniformly scaled), compared as a sphere.
  SphereModel& Orb(Vec3 at, float radius, Quat turn, TexturePtr texture) {
    GameObject& o = engine.CreateObject("orb");
    o.transform().SetPosition(at);
    o.transform().SetRotation(turn);
    auto& s = o.AddComponent<SphereModel>();
    s.texture = std::move(texture);
    s.radius = radius;
    shaded.push_back(&s);
    return s;
  }

  Engine engine;
  std::unique_ptr<Display> window;
  // Frames drawn by the display itself, with a layer that draws through SDL over the others.
  bool throughDisplay = false;
  std::vector<const SphereModel*> shaded;
  int w = 0, h = 0, worldDrawCalls = 0;
  std::vector<std::uint8_t> own, sdl;
};

TEST_F(GlesPathTest, OrbsSpritesParticlesAndOverlayLookAsSdlDrawsThem) {
  GameObject* firstOrb = nullptr;
  for (int i = 0; i < 12; ++i) {
    SphereModel& s = Orb({-1.6f + 1.1f * static_cast<float>(i % 4), -2.5f + 1.3f * static_cast<float>(i / 4), 0}, 0.45f,
                         Quat::Euler(static_cast<float>(i) * 23.f, static_cast<float>(i) * 41.f, 0),
                         Checker(32 + 8 * (i % 3), 16 + 8 * (i % 3), Color{1, 0.3f, 0.2f, 1}, Color{0.2f, 0.8f, 1, 1}));
    if (!firstOrb) firstOrb = &s.gameObject();
  }
  Sprite({0, -4, 0}, {4.5f, 0.2f}, Color{0.3f, 0.35f, 0.5f, 1});  // untextured, between textured ones
  Sprite({0, 3.5f, 0}, {2, 0.6f}, Color{1, 1, 1, 0.8f}, Checker(700, 40, Color{1, 1, 0, 1}, Color{0, 0, 0, 0}));
  auto glow = Checker(16, 16, Color{0.5f, 0.2f, 0, 1}, Color{0, 0, 0.4f, 1});
  glow->SetBlend(Texture::Blend::Add);
  Sprite({1, 1, 0}, {2, 2}, Color{1, 1, 1, 1}, glow);
  GameObject& burst = engine.CreateObject("burst");
  burst.transform().SetPosition({-1, 1, -1});
  burst.AddComponent<ParticleBurst>();

  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>().StretchToParent();
  GameObject& panel = engine.CreateObject("panel", &canvas.transform());
  panel.AddComponent<RectTransform>().AnchorAt({0.5f, 0.15f}, {200, 60});
  auto& image = panel.AddComponent<Image>();
  image.color = Color{0.9f, 0.5f, 0.2f, 0.9f};
  image.cornerRadius = 18;
  image.outlineWidth = 3;
  image.shadowColor = Color{0, 0, 0, 0.4f};
  GameObject& label = engine.CreateObject("label", &panel.transform());
  label.AddComponent<RectTransform>().StretchToParent();
  auto& text = label.AddComponent<Text>();
  text.text = "SCORE 1234";
  text.fontSize = 30;
  text.color = Color{1, 1, 1, 1};
  ExpectSamePicture("first frame");
  text.text = "SCORE 1240";  // a new text texture in the overlay's atlas; the world as it was
  ExpectSamePicture("a changed label");
  firstOrb->transform().SetPosition({0.7f, 0.4f, 0});  // the world anew, the overlay as it was
  ExpectSamePicture("a moved orb");
}

// The display draws the world and the overlay in one GL pass and gives SDL its state back
// before a layer that draws through SDL: that layer's texture, blends and plain triangle come
// out as SDL draws them alone, frame after frame (SDL skips binding what it believes bound),
// and so do the GL path's layers under it; also when the overlay alone changes, or the world
// alone, or the pass ends on the spheres' blending.
TEST_F(GlesPathTest, LayersDrawnThroughSdlAfterTheGlPassLookAsSdlDrawsThem) {
  throughDisplay = true;
  SphereModel& orb = Orb({-1.2f, 2.2f, 0}, 0.6f, Quat::Euler(20, 40, 0),
                         Checker(32, 16, Color{1, 0.3f, 0.2f, 1}, Color{0.2f, 0.8f, 1, 1}));
  Orb({1.2f, 2.4f, 0}, 0.5f, Quat::Euler(-30, 10, 0), nullptr).color = Color{0.5f, 0.7f, 0.3f, 1};
  Sprite({0, 0.5f, 0}, {2.5f, 0.4f}, Color{1, 1, 1, 0.9f}, Checker(40, 8, Color{1, 0, 1, 1}, Color{0, 1, 1, 1}));
  Glow({-1, -0.5f, 0});
  Text& text = Label({0.5f, 0.08f});
  for (int frame = 0; frame < 3; ++frame) ExpectSamePicture(("display frame " + std::to_string(frame)).c_str());
  text.text = "SCORE 20";
  ExpectSamePicture("display, a changed label");
  orb.transform().SetPosition({-0.4f, 1.6f, 0});
  ExpectSamePicture("display, a moved orb");
  // Without the overlay the pass ends on the nearest orb, in the spheres' own blending.
  orb.transform().SetPosition({-0.4f, 1.6f, -1});
  text.gameObject().SetActive(false);
  ExpectSamePicture("display, no overlay");
}

// A frame that only the GL path draws goes on from the state it gave SDL back in the frame
// before, without having SDL set it (the clear its own): it comes out as SDL draws it, and so
// does SDL's drawing in the frame after. A frame after one SDL drew in, or one whose
// background differs from SDL's clear colour, has SDL set its state again.
TEST_F(GlesPathTest, FramesOnlyTheGlPathDrawsGoOnFromTheStateGivenBack) {
  throughDisplay = true;
  SphereModel& orb = Orb({-1.2f, 2.2f, 0}, 0.6f, Quat::Euler(20, 40, 0),
                         Checker(32, 16, Color{1, 0.3f, 0.2f, 1}, Color{0.2f, 0.8f, 1, 1}));
  SpriteRenderer& bar = Sprite({0, 0.5f, 0}, {2.5f, 0.4f}, Color{1, 1, 1, 0.9f}, Checker(40, 8, Color{1, 0, 1, 1}, Color{0, 1, 1, 1}));
  Glow({1, -0.5f, 0});
  Text& text = Label({0.5f, 0.9f});
  SdlDrawnLayer& top = engine.System<SdlDrawnLayer>();
  render_internal::GlesPath* gles = render_internal::GlesPathFor(window->sdlRenderer());
  ASSERT_NE(gles, nullptr);
  Camera& camera = *Camera::main(engine);
  float nudge = 0;
  auto moveBar = [&] { bar.transform().SetPosition({0, 0.5f + (nudge += 0.01f), 0}); };
  const struct {
    const char* what;
    std::function<void()> change;
    bool goesOn;
  } cases[] = {
      {"an orb moved", [&] { orb.transform().SetPosition({-0.5f, 1.8f, 0}); }, true},
      {"the label changed", [&] { text.text = "SCORE 20"; }, true},
      {"nothing else changed", [] {}, true},
      {"another background", [&] { camera.backgroundColor = Color{0.3f, 0.1f, 0.1f, 1}; }, false},
  };
  for (const auto& c : cases) {
    top.drawsThroughSdl = true;
    ExpectSamePicture((std::string(c.what) + ", the frame before SDL's").c_str());
    top.drawsThroughSdl = false;
    moveBar();
    std::uint64_t before = gles->stateSetups();
    engine.Frame(1.f / 60);
    window->DrawFrame(engine);
    EXPECT_EQ(gles->stateSetups(), before + 1) << c.what << ": SDL drew in the frame before";
    c.change();
    moveBar();
    before = gles->stateSetups();
    ExpectSamePicture(c.what);
    EXPECT_EQ(gles->stateSetups(), before + (c.goesOn ? 0 : 1)) << c.what;
  }
}

// The GL path keeps its GL state from one frame to the next: drawing through the window's
// renderer after such frames (asked of the display, as whoever draws outside the layers does)
// comes out as SDL draws on its own, a frame ending on the spheres' program and blending or on
// the overlay's; and the display's frame after it as SDL draws that.
TEST_F(GlesPathTest, DrawingThroughSdlAfterFramesOfTheGlPathLooksAsSdlDraws) {
  throughDisplay = true;
  SphereModel& orb = Orb({-1.2f, 2.2f, 0}, 0.6f, Quat::Euler(20, 40, 0),
                         Checker(32, 16, Color{1, 0.3f, 0.2f, 1}, Color{0.2f, 0.8f, 1, 1}));
  Text& text = Label({0.5f, 0.9f});
  std::vector<std::uint32_t> green(8 * 8, 0xff3cb41eu);  // ARGB
  for (bool overlay : {true, false}) {
    text.gameObject().SetActive(overlay);
    for (int frame = 0; frame < 2; ++frame) {
      orb.transform().SetPosition({-1.2f + 0.1f * static_cast<float>(frame), 2.2f, 0});
      engine.Frame(1.f / 60);
      window->DrawFrame(engine);
    }
    SDL_Renderer* r = window->sdlRenderer();
    SDL_Texture* solid = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    ASSERT_NE(solid, nullptr) << SDL_GetError();
    SDL_UpdateTexture(solid, nullptr, green.data(), 8 * 4);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 10, 20, 30, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, 200, 50, 50, 255);
    SDL_Rect fill{20, 40, 60, 60}, copy{120, 40, 60, 60};
    SDL_RenderFillRect(r, &fill);
    SDL_RenderCopy(r, solid, nullptr, &copy);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(window->width()) * window->height() * 4);
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), window->width() * 4), 0);
    SDL_DestroyTexture(solid);
    window->RedrawNext();
    const struct {
      int x, y;
      Rgba8 want;
    } spots[] = {{50, 70, {200, 50, 50, 255}}, {150, 70, {60, 180, 30, 255}}, {220, 300, {10, 20, 30, 255}}};
    for (const auto& spot : spots) {
      const std::uint8_t* p = &pixels[(static_cast<size_t>(spot.y) * window->width() + spot.x) * 4];
      EXPECT_NEAR(p[0], spot.want.r, 1) << "overlay " << overlay << " at " << spot.x << "," << spot.y;
      EXPECT_NEAR(p[1], spot.want.g, 1) << "overlay " << overlay << " at " << spot.x << "," << spot.y;
      EXPECT_NEAR(p[2], spot.want.b, 1) << "overlay " << overlay << " at " << spot.x << "," << spot.y;
    }
    ExpectSamePicture(overlay ? "after SDL drew, with the overlay" : "after SDL drew, spheres last");
  }
}

std::pair<Vec2, int> GlesPathTest::Whitest(const Disc& c) const {
  std::pair<Vec2, int> best{{0, 0}, -1};
  for (int y = std::max(0, static_cast<int>(c.y - c.r)); y < std::min(h, static_cast<int>(c.y + c.r) + 1); ++y)
    for (int x = std::max(0, static_cast<int>(c.x - c.r)); x < std::min(w, static_cast<int>(c.x + c.r) + 1); ++x)
      if (std::hypot(static_cast<float>(x) + 0.5f - c.x, static_cast<float>(y) + 0.5f - c.y) < c.r && Whiteness(x, y) > best.second)
        best = {{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, Whiteness(x, y)};
  return best;
}

// Spheres the GL path shades whole against their triangles, turning between frames: large and
// small, textured and plain, see-through, without highlight or outline, overlapping, and beside
// them spheres it cannot shade (stretched; a texture too large for the atlas), drawn as their
// triangles. Then the shaded picture on its own: the highlight where the key light's half
// vector points, the outline darkening the rim, nothing drawn past the feather.
TEST_F(GlesPathTest, ShadedSpheresLookAsTheirTrianglesDo) {
  // Four quadrants of the texture in four colours, with a stripe down u = 0.3: a turn, a mirror
  // or a swapped pole shows.
  TexturePtr quadrants = Texture::Make(64, 32, [](int x, int y) {
    if (x == 19 || x == 20) return Color{1, 1, 1, 1};
    bool right = x >= 32, bottom = y >= 16;
    return right ? (bottom ? Color{0.9f, 0.2f, 0.1f, 1} : Color{0.2f, 0.7f, 0.2f, 1})
                 : (bottom ? Color{0.2f, 0.3f, 0.9f, 1} : Color{0.9f, 0.8f, 0.2f, 1});
  });
  SphereModel& plain = Orb({-1.5f, 2.2f, 0}, 1.9f, Quat::Identity(), nullptr);
  plain.color = Color{0.6f, 0.6f, 0.6f, 1};
  SphereModel& dull = Orb({1.9f, 3.4f, 0}, 1.2f, Quat::Euler(10, 20, 0), nullptr);
  dull.color = Color{0.6f, 0.6f, 0.6f, 1};
  dull.highlight = false;
  SphereModel& tumbling = Orb({1.8f, 0.4f, 0}, 1.1f, Quat::Euler(35, 120, -20), quadrants);
  SphereModel& glassy = Orb({-1.8f, -1.5f, 0}, 1.0f, Quat::Euler(-60, 30, 45), quadrants);
  glassy.color = Color{1, 1, 1, 0.6f};
  glassy.outline = false;
  Orb({0.6f, -1.6f, 0.5f}, 0.9f, Quat::Euler(0, 200, 0), quadrants);  // behind the next
  Orb({1.3f, -2.2f, 0}, 0.7f, Quat::Euler(80, 0, 0), quadrants).color = Color{0.8f, 1, 0.8f, 1};
  Orb({-0.5f, -3.8f, 0}, 0.2f, Quat::Euler(0, 90, 0), quadrants);
  Orb({0, -3.8f, 0}, 0.05f, Quat::Identity(), quadrants);
  GameObject& stretched = engine.CreateObject("stretched");
  stretched.transform().SetPosition({-2.6f, -3.6f, 0});
  stretched.transform().SetLocalScale({1, 1.3f, 1});
  stretched.AddComponent<SphereModel>().radius = 0.4f;
  GameObject& large = engine.CreateObject("large");
  large.transform().SetPosition({2.4f, -3.7f, 0});
  auto& largeModel = large.AddComponent<SphereModel>();
  largeModel.radius = 0.5f;
  largeModel.texture = Checker(1100, 300, Color{1, 0.5f, 0, 1}, Color{0, 0.5f, 1, 1});  // wider than the atlas

  ExpectSamePicture("spheres");
  tumbling.transform().Rotate({40, 65, 10});
  glassy.transform().Rotate({-25, 0, 70});
  ExpectSamePicture("spheres turned");

  // The shaded picture on its own: the plain sphere's whitest pixel is its highlight, where
  // the view normal is the half vector; the dull one, whose grey lit to the full stays below
  // 0.6 x 1.28, has none.
  const Vec3 half = render_internal::HighlightDirection();
  Disc big = DiscOf(plain);
  auto [spot, white] = Whitest(big);
  EXPECT_GT(white, 235);
  EXPECT_LT(std::hypot(spot.x - (big.x + half.x * big.r), spot.y - (big.y - half.y * big.r)), 0.08f * big.r);
  EXPECT_LT(Whitest(DiscOf(dull)).second, 215);
  // On the lit upper left the rim is the outline's dark ring: much darker just inside the
  // silhouette than a few pixels further in, where the shading alone darkens it little; the
  // glassy sphere, drawn without outline, keeps its rim. Past the feather: the background.
  Disc pane = DiscOf(glassy);
  for (float degrees = 100; degrees <= 170; degrees += 14) {
    float a = degrees * 3.14159265f / 180.f, cx = std::cos(a), cy = -std::sin(a);
    auto at = [&](const Disc& c, float d) { return Brightness(c.x + cx * d, c.y + cy * d); };
    EXPECT_LT(at(big, big.r - 0.6f), 0.65f * at(big, big.r - 4)) << degrees << " degrees";
    EXPECT_GT(at(pane, pane.r - 0.6f), 0.65f * at(pane, pane.r - 4)) << degrees << " degrees";
    size_t i = (static_cast<size_t>(big.y + cy * (big.r + 2.5f)) * w + static_cast<size_t>(big.x + cx * (big.r + 2.5f))) * 4;
    EXPECT_EQ(own[i], 26);  // the camera's background, 0.1 of 255
    EXPECT_EQ(own[i + 2], 64);
  }
}

// Stretched spheres go as their triangles, every other one from a texture of its own: a run
// per sphere, and more vertices than 16-bit indices reach, so the runs that share where their
// indices count from must start counting afresh on the way.
TEST_F(GlesPathTest, ALayerOfMoreVerticesThanShortIndicesReachDrawsAsSdlDrawsIt) {
  TexturePtr own = Checker(1100, 300, Color{1, 0.5f, 0, 1}, Color{0, 0.5f, 1, 1});  // wider than the atlas
  for (int i = 0; i < 700; ++i) {
    GameObject& o = engine.CreateObject("stretched");
    int at = i % 130, layer = i / 130;  // five layers over one another, the later nearer
    o.transform().SetPosition({-2.7f + 0.45f * static_cast<float>(at % 13) + 0.05f * static_cast<float>(layer),
                               -3.6f + 0.7f * static_cast<float>(at / 13), -0.01f * static_cast<float>(layer)});
    o.transform().SetLocalScale({1, 1.4f, 1});
    auto& model = o.AddComponent<SphereModel>();
    model.radius = 0.25f;
    if (i % 2) model.texture = own;
  }
  ExpectSamePicture("many triangles");
  Camera* camera = engine.System<WorldRenderer>().MainCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_GT(engine.System<WorldRenderer>().BuildGeometry(*camera, true).vertices().size(), 65535u);
  EXPECT_GT(worldDrawCalls, 600);
}

// Long strips (a line across the box, a wide label) go into the atlas with the rest: sprites
// of one blending between them share their draw call. An image wider than the atlas cannot.
TEST_F(GlesPathTest, LongStripsShareTheirNeighboursDrawCall) {
  Sprite({0, 2, 0}, {4, 0.3f}, Color{0.3f, 0.35f, 0.5f, 1});
  SpriteRenderer& strip = Sprite({0, 1, 0}, {4, 0.1f}, Color{1, 1, 1, 0.8f}, Checker(540, 8, Color{1, 1, 0, 1}, Color{0, 0, 0, 0}));
  Sprite({0, 0, 0}, {4, 0.5f}, Color{1, 1, 1, 1}, Checker(760, 120, Color{1, 0, 1, 1}, Color{0, 1, 1, 1}));
  Sprite({0, -1, 0}, {1, 1}, Color{0.2f, 0.8f, 0.2f, 1});
  ExpectSamePicture("strips");
  EXPECT_EQ(worldDrawCalls, 1);
  strip.sprite = Checker(1100, 8, Color{1, 1, 0, 1}, Color{0, 0, 0, 0});
  ExpectSamePicture("a strip wider than the atlas");
  EXPECT_EQ(worldDrawCalls, 3);
}

// The layers share their vertex and index buffers, each in a part of its own: a layer that
// outgrows its part lays them out anew, and the other layer, its picture unchanged, still
// draws its own in the frames after (it uploads it again), whichever of them grew.
TEST_F(GlesPathTest, ALayerOutgrowingItsPartOfTheBuffersLeavesTheOthersPictureWhole) {
  throughDisplay = true;
  Orb({-1.2f, 2.2f, 0}, 0.6f, Quat::Euler(20, 40, 0), Checker(32, 16, Color{1, 0.3f, 0.2f, 1}, Color{0.2f, 0.8f, 1, 1}));
  Sprite({0, 0.5f, 0}, {2.5f, 0.4f}, Color{1, 1, 1, 0.9f}, Checker(40, 8, Color{1, 0, 1, 1}, Color{0, 1, 1, 1}));
  Text& text = Label({0.5f, 0.9f});
  text.text = "1";
  ExpectSamePicture("small");
  ExpectSamePicture("small again");
  // Many more overlay triangles: a panel of many labels.
  for (int i = 0; i < 12; ++i) {
    Text& more = Label({0.5f, 0.05f + 0.06f * static_cast<float>(i)});
    more.text = "SCORE " + std::to_string(1000 * i + 7);
  }
  ExpectSamePicture("the overlay grew");
  ExpectSamePicture("the overlay grew, the frame after");
  for (int i = 0; i < 40; ++i)
    Sprite({-2 + 0.1f * static_cast<float>(i), -2.5f + 0.05f * static_cast<float>(i), 0}, {0.3f, 0.3f},
           Color{0.2f + 0.02f * static_cast<float>(i), 0.5f, 0.3f, 1});
  ExpectSamePicture("the world grew");
  ExpectSamePicture("the world grew, the frame after");
}

TEST_F(GlesPathTest, MoreTexturesThanTheAtlasHoldsStillDrawAsSdlDrawsThem) {
  // 48 images of 300x300: nine fit the first atlas; it grows, and what does not fit yet is
  // drawn from its own texture.
  for (int i = 0; i < 48; ++i)
    Sprite({-2.2f + 0.6f * static_cast<float>(i % 8), -3.2f + 1.1f * static_cast<float>(i / 8), 0}, {0.55f, 1},
           Color{1, 1, 1, 1},
           Checker(300, 300, Color{static_cast<float>(i) / 48.f, 0.5f, 1.f - static_cast<float>(i) / 48.f, 1}, Color{0, 0, 0, 1}));
  for (int frame = 0; frame < 4; ++frame) ExpectSamePicture(("frame " + std::to_string(frame)).c_str());
}

}  // namespace
}  // namespace orb
