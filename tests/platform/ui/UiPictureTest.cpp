#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "platform/render/Display.h"
#include "platform/render/RenderLayer.h"
#include "platform/ui/Slider.h"

namespace orb::ui_test {
namespace {

// What a built overlay is made of, to tell two buildings apart; textures count as the same
// when their pixels are (two text caches raster the same line apart).
struct Triangles {
  std::vector<std::uint8_t> vertices;
  std::vector<int> indices;
  std::vector<const Texture*> textures;
  std::vector<int> counts;

  explicit Triangles(const GeometryBuffer& g)
      : vertices(reinterpret_cast<const std::uint8_t*>(g.vertices().data()),
                 reinterpret_cast<const std::uint8_t*>(g.vertices().data() + g.vertices().size())),
        indices(g.indices()) {
    for (const DrawBatch& b : g.batches()) {
      textures.push_back(b.texture);
      counts.insert(counts.end(), {b.firstVertex, b.vertexCount, b.firstIndex, b.indexCount});
    }
  }
  bool operator==(const Triangles& o) const {
    if (vertices != o.vertices || indices != o.indices || counts != o.counts || textures.size() != o.textures.size())
      return false;
    for (size_t i = 0; i < textures.size(); ++i) {
      const Texture *a = textures[i], *b = o.textures[i];
      if (a != b && !(a && b && a->width() == b->width() && a->height() == b->height() && a->pixels() == b->pixels()))
        return false;
    }
    return true;
  }
};

// A screen with one of each widget, every setting of theirs in effect (shadows and outlines on),
// and a second canvas over part of it; the overlay is prepared as a frame would prepare it.
class UiPictureTest : public UiFixture {
 protected:
  void SetUp() override {
    display = Display::OpenOffscreen(540, 960);
    ASSERT_NE(display, nullptr);
    texture = Texture::Make(4, 4, [](int x, int y) { return Color{x / 4.f, y / 4.f, 1, 1}; });

    group = &Element("group", {540, 1200}, {900, 600});
    panel = &group->AddComponent<Image>();
    panel->color = Color::FromHex("#3478F6");
    panel->texture = texture;
    panel->cornerRadius = 40;
    panel->gradient = 0.2f;
    panel->outlineWidth = 6;
    panel->shadowColor = Color{0, 0, 0, 0.4f};

    GameObject& l = Element("label", {450, 300}, {700, 160}, group);
    label = &l.AddComponent<Text>();
    label->text = "Score 120";
    label->color = Color{1, 1, 1, 1};
    label->shadowColor = Color{0, 0, 0, 0.5f};
    label->outlineWidth = 3;

    GameObject& s = Element("volume", {540, 700}, {600, 60});
    slider = &s.AddComponent<Slider>();
    slider->SetValueWithoutNotify(0.5f);
    slider->showHandle = true;
    slider->fillInset = 4;

    button = &MakeButton("play", {540, 400}, {400, 160});
    button->image()->color = Color::FromHex("#2FBF71");
    GameObject& caption = Element("caption", {200, 80}, {380, 140}, &button->gameObject());
    caption.AddComponent<Text>().text = "Play";

    GameObject& top = engine.CreateObject("Top");
    topCanvas = &top.AddComponent<Canvas>();
    topCanvas->sortingOrder = 5;
    cover = &Panel("cover", {540, 1500}, {500, 300}, &top);
    cover->color = Color{1, 0, 0, 0.5f};
  }

  UiSystem& ui() { return engine.System<UiSystem>(); }
  // Whether the overlay's triangles are the screen as it is now, painted from nothing by an
  // overlay of its own over the same canvases.
  bool AsPaintedAfresh() {
    UiSystem fresh(engine);
    for (Canvas* c : ui().Canvases()) fresh.AddCanvas(c);
    return Triangles(ui().geometry()) == Triangles(fresh.BuildGeometry());
  }
  std::uint64_t Prepare() {
    RenderContext ctx{display->sdlRenderer(), display->width(), display->height()};
    return ui().PreparePicture(ctx);
  }

  std::unique_ptr<Display> display;
  TexturePtr texture;
  GameObject* group = nullptr;
  Image* panel = nullptr;
  Text* label = nullptr;
  Slider* slider = nullptr;
  Button* button = nullptr;
  Canvas* topCanvas = nullptr;
  Image* cover = nullptr;
};

// Every kind of state that shows: its change gives the overlay a new number, is painted once,
// and what is kept then is what painting the screen as it is now gives.
TEST_F(UiPictureTest, EveryChangeThatShowsIsPaintedAndNothingElseIs) {
  RectTransform& place = *group->GetComponent<RectTransform>();
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"image colour", [&] { panel->color = Color{0.2f, 0.8f, 0.2f, 1}; }},
      {"image colour's alpha", [&] { panel->color.a = 0.5f; }},
      {"image texture swapped", [&] { panel->texture = Texture::Make(4, 4, [](int, int) { return Color{1, 0, 1, 1}; }); }},
      {"image texture's pixels", [&] { panel->texture->SetPixel(1, 1, Color{0, 0, 0, 1}); }},
      {"image texture's blend", [&] { panel->texture->SetBlend(Texture::Blend::Add); }},
      {"image texture's filter", [&] { panel->texture->SetLinearFilter(false); }},
      {"image texture removed", [&] { panel->texture.reset(); }},
      {"image corner radius", [&] { panel->cornerRadius = 10; }},
      {"image gradient", [&] { panel->gradient = 0; }},
      {"image outline width", [&] { panel->outlineWidth = 12; }},
      {"image outline colour", [&] { panel->outlineColor = Color{1, 1, 0, 1}; }},
      {"image shadow colour", [&] { panel->shadowColor = Color{0, 0, 0.5f, 0.6f}; }},
      {"image shadow offset", [&] { panel->shadowOffset = {8, -20}; }},
      {"image shadow blur", [&] { panel->shadowBlur = 50; }},
      {"text", [&] { label->text = "Score 121"; }},
      {"text font size", [&] { label->fontSize = 60; }},
      {"text bold", [&] { label->bold = true; }},
      {"text colour", [&] { label->color = Color{1, 0.8f, 0, 1}; }},
      {"text across", [&] { label->horizontalAlign = Text::HorizontalAlign::Left; }},
      {"text up and down", [&] { label->verticalAlign = Text::VerticalAlign::Top; }},
      {"text wrap", [&] { label->wrap = true; }},
      {"text shrink to fit", [&] { label->shrinkToFit = true; }},
      {"text shadow colour", [&] { label->shadowColor = Color{0.3f, 0, 0, 0.5f}; }},
      {"text shadow offset", [&] { label->shadowOffset = {3, -6}; }},
      {"text outline width", [&] { label->outlineWidth = 5; }},
      {"text outline colour", [&] { label->outlineColor = Color{0, 0, 1, 1}; }},
      {"slider value", [&] { slider->SetValue(0.8f); }},
      {"slider range's low end", [&] { slider->SetMinValue(-1); }},
      {"slider range's high end", [&] { slider->SetMaxValue(3); }},
      {"slider track colour", [&] { slider->backgroundColor = Color{1, 1, 1, 0.3f}; }},
      {"slider fill colour", [&] { slider->fillColor = Color{0, 1, 1, 1}; }},
      {"slider knob colour", [&] { slider->handleColor = Color{1, 0, 0, 1}; }},
      {"slider corner radius", [&] { slider->cornerRadius = 8; }},
      {"slider fill inset", [&] { slider->fillInset = 10; }},
      {"slider knob hidden", [&] { slider->showHandle = false; }},
      {"moved by code", [&] { place.anchoredPosition = {12, -30}; }},
      {"resized", [&] { place.sizeDelta = {800, 500}; }},
      {"anchor box's low corner", [&] { place.anchorMin = {0.1f, 0.2f}; }},
      {"anchor box's high corner", [&] { place.anchorMax = {0.9f, 0.8f}; }},
      {"pivot", [&] { place.pivot = {0, 1}; }},
      {"authored offset", [&] { place.offset = {500, 1000}; }},
      {"element hidden", [&] { label->gameObject().SetActive(false); }},
      {"element shown", [&] { label->gameObject().SetActive(true); }},
      {"element moved to another parent", [&] { label->gameObject().transform().SetParent(&canvasObject->transform(), false); }},
      {"element added", [&] { Panel("badge", {100, 100}, {80, 80}).color = Color{1, 1, 1, 1}; }},
      {"element destroyed", [&] {
         engine.Destroy(cover->gameObject());
         engine.Frame(1.f / 60);
       }},
      {"button disabled", [&] { button->interactable = false; }},
      {"button enabled", [&] { button->interactable = true; }},
      {"button pressed", [&] { Press(Screen({540, 400})); }},
      {"pressed look's size", [&] { button->pressedScale = 0.8f; }},
      {"pressed look's brightness", [&] { button->pressedBrightness = 0.5f; }},
      {"button let go", [&] { Release(Screen({540, 400})); }},
      {"canvases' order", [&] { topCanvas->sortingOrder = -5; }},
      {"canvas's scale rule", [&] { canvas->scaleRule = [](int w, int) { return static_cast<float>(w) / 800; }; }},
      {"canvas hidden", [&] { topCanvas->gameObject().SetActive(false); }},
      {"screen size", [&] {
         display->Resize(600, 900);
         engine.SetScreenSize(600, 900);
       }},
  };
  std::uint64_t before = Prepare();
  for (Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    std::uint64_t builds = ui().geometryBuilds();
    std::uint64_t after = Prepare();
    EXPECT_NE(after, before) << "the change went unseen";
    EXPECT_EQ(ui().geometryBuilds(), builds + 1);
    EXPECT_EQ(Prepare(), after);
    EXPECT_EQ(ui().geometryBuilds(), builds + 1) << "an unchanged frame painted again";
    EXPECT_TRUE(AsPaintedAfresh()) << "the kept picture is stale";
    before = after;
  }
}

// Frames that change nothing on screen paint nothing, however many there are, and keep showing
// the same picture, text included (its textures outlive the text cache's idle time).
TEST_F(UiPictureTest, AScreenAtRestIsPaintedOnceAndKeepsShowing) {
  std::vector<std::uint8_t> first, later;
  display->DrawFrame(engine);
  ASSERT_TRUE(display->ReadPixels(0, 0, 540, 960, first));
  std::uint64_t builds = ui().geometryBuilds();
  // Past the text cache's idle time, the layer drawn as a window's frames draw it (into a few
  // pixels, which is quick).
  auto small = Display::OpenOffscreen(4, 4);
  ASSERT_NE(small, nullptr);
  RenderContext ctx{small->sdlRenderer(), 4, 4};
  for (int i = 0; i < 250; ++i) {
    engine.Frame(1.f / 60);
    ui().PreparePicture(ctx);
    ui().Draw(ctx);
  }
  EXPECT_EQ(ui().geometryBuilds(), builds);
  display->DrawFrame(engine);
  ASSERT_TRUE(display->ReadPixels(0, 0, 540, 960, later));
  EXPECT_TRUE(first == later);
  // A change after the long rest paints the texts again as they were.
  cover->color = Color{0, 0, 0, 0};
  display->DrawFrame(engine);
  EXPECT_EQ(ui().geometryBuilds(), builds + 1);
  cover->color = Color{1, 0, 0, 0.5f};
  display->DrawFrame(engine);
  ASSERT_TRUE(display->ReadPixels(0, 0, 540, 960, later));
  EXPECT_TRUE(first == later);
}

}  // namespace
}  // namespace orb::ui_test
