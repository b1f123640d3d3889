#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SphereModel.h"
#include "platform/render/WorldRenderer.h"
#include "platform/render/internal/SphereTriangles.h"

namespace orb {
namespace {

// An orb whose triangles were kept from an earlier frame against one that never drew, both at
// the same pose: what a changed pose, colour or view gives must be what a fresh build gives.
class SphereKeptTrianglesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetScreenSize(400, 600);
    GameObject& cam = engine.CreateObject("camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<Camera>();
    skin = Texture::Make(32, 16, [](int x, int) { return Color{x / 32.f, 0.5f, 1, 1}; });
    kept = &Orb("kept");
  }

  SphereModel& Orb(const char* name) {
    GameObject& o = engine.CreateObject(name);
    auto& s = o.AddComponent<SphereModel>();
    s.texture = skin;
    s.radius = 0.6f;
    s.color = Color{0.9f, 0.8f, 0.7f, 1};
    o.transform().SetPosition({0.3f, -1.2f, 0});
    o.transform().SetRotation(Quat::Euler(20, 35, 5));
    return s;
  }

  GeometryBuffer Triangles(const SphereModel& s) {
    GeometryBuffer out;
    s.BuildGeometry(ViewProjection::From(*camera), out);
    return out;
  }

  // Largest distance between matching vertices, or a failure when the triangles differ in kind.
  // Colours must match exactly, or within `shade` steps for a pose that is only near.
  float Apart(const GeometryBuffer& a, const GeometryBuffer& b, const std::string& what, int shade = 0) {
    EXPECT_EQ(a.vertices().size(), b.vertices().size()) << what;
    EXPECT_EQ(a.indices(), b.indices()) << what;
    EXPECT_EQ(a.batches().size(), b.batches().size()) << what;
    if (a.vertices().size() != b.vertices().size()) return 1e9f;
    float worst = 0;
    for (size_t i = 0; i < a.vertices().size(); ++i) {
      const DrawVertex &p = a.vertices()[i], &q = b.vertices()[i];
      worst = std::max(worst, std::hypot(p.x - q.x, p.y - q.y));
      EXPECT_TRUE(std::abs(p.color.r - q.color.r) <= shade && std::abs(p.color.g - q.color.g) <= shade &&
                  std::abs(p.color.b - q.color.b) <= shade && p.color.a == q.color.a)
          << what << ": vertex " << i;
      EXPECT_FLOAT_EQ(p.u, q.u) << what;
      EXPECT_FLOAT_EQ(p.v, q.v) << what;
    }
    return worst;
  }

  // Puts the kept orb in a new state, draws it, and compares it with a fresh one in that state.
  float AfterChange(const std::string& what, void (*change)(SphereModel&), int shade) {
    SphereModel& before = Orb("kept");
    Triangles(before);
    change(before);
    SphereModel& fresh = Orb("fresh");
    change(fresh);
    return Apart(Triangles(before), Triangles(fresh), what, shade);
  }

  Engine engine;
  Camera* camera = nullptr;
  TexturePtr skin;
  SphereModel* kept = nullptr;
};

TEST_F(SphereKeptTrianglesTest, MovedTurnedRecolouredOrViewedAnewTheyMatchAFreshBuild) {
  struct Case {
    const char* what;
    void (*change)(SphereModel&);
    float within;  // pixels
  };
  const Case cases[] = {
      {"moved", [](SphereModel& s) { s.transform().SetPosition({-1.7f, 2.4f, 0}); }, 1e-3f},
      {"turned", [](SphereModel& s) { s.transform().SetRotation(Quat::Euler(60, 10, 80)); }, 1e-3f},
      {"turned a hair and moved",
       [](SphereModel& s) {
         s.transform().SetRotation(s.transform().rotation() * Quat::Euler(0.01f, 0, 0));
         s.transform().SetPosition({1, 1, 0});
       },
       0.25f},
      {"recoloured", [](SphereModel& s) { s.color = Color{0.2f, 0.4f, 1, 0.5f}; }, 1e-3f},
      {"grown", [](SphereModel& s) { s.transform().SetLocalScale({1.5f, 1.5f, 1.5f}); }, 1e-3f},
      {"without its spot", [](SphereModel& s) { s.highlight = false; }, 1e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LE(AfterChange(c.what, c.change, c.within > 0.01f ? 2 : 0), c.within);
  }
}

TEST_F(SphereKeptTrianglesTest, SmallTurnsAddUpUntilTheTrianglesAreMadeAgain) {
  // A hundred turns of a hundredth of a degree: each alone is under the tolerance, together
  // they move the rim of a 40-pixel orb by 0.7 pixels, so the triangles follow.
  GeometryBuffer first = Triangles(*kept);
  for (int i = 0; i < 100; ++i) {
    kept->transform().SetRotation(kept->transform().rotation() * Quat::Euler(0.01f, 0, 0));
    Triangles(*kept);
  }
  SphereModel& fresh = Orb("fresh");
  fresh.transform().SetRotation(kept->transform().rotation());
  EXPECT_LE(Apart(Triangles(*kept), Triangles(fresh), "after a hundred small turns", 2), 0.25f);
  EXPECT_GT(Apart(first, Triangles(fresh), "the first frame against the last", 255), 0.25f);
}

TEST_F(SphereKeptTrianglesTest, ANewCameraSizeMakesThemAgain) {
  Triangles(*kept);
  camera->orthographicSize *= 1.3f;
  SphereModel& fresh = Orb("fresh");
  EXPECT_LE(Apart(Triangles(*kept), Triangles(fresh), "zoomed"), 1e-3f);
}

// For a target that shades spheres itself an orb is handed over whole; its triangles (what such a
// target draws when it cannot shade one after all, and the picture the shader must match) are
// the ones the orb builds itself, whatever the pose, the camera's turn or the look's switches.
TEST_F(SphereKeptTrianglesTest, HandedWholeItDrawsAsItsOwnTriangles) {
  struct Case {
    const char* what;
    Quat orb, camera;
    float scale;
    bool highlight, outline;
  };
  const Case cases[] = {
      {"unturned", Quat::Identity(), Quat::Identity(), 1, true, true},
      {"tumbled", Quat::Euler(60, 10, 80), Quat::Identity(), 1, true, true},
      {"under a turned camera", Quat::Euler(-20, 140, 5), Quat::Euler(0, 0, 30), 1, true, true},
      {"under a camera looking back", Quat::Euler(35, -70, 0), Quat::Euler(0, 180, 0), 1, true, true},
      {"grown, plain", Quat::Euler(5, 5, 5), Quat::Identity(), 1.7f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera->transform().SetRotation(c.camera);
    camera->transform().SetPosition(c.camera * Vec3{0, 0, -10});
    auto posed = [&](const char* name) -> SphereModel& {
      SphereModel& s = Orb(name);
      s.transform().SetRotation(c.orb);
      s.transform().SetLocalScale({c.scale, c.scale, c.scale});
      s.highlight = c.highlight;
      s.outline = c.outline;
      return s;
    };
    SphereModel& orb = posed("orb");
    ViewProjection view = ViewProjection::From(*camera);
    view.drawsSpheres = true;
    GeometryBuffer whole;
    orb.BuildGeometry(view, whole);
    ASSERT_EQ(whole.spheres().size(), 1u);
    EXPECT_TRUE(whole.vertices().empty());
    EXPECT_EQ(whole.spheres()[0].texture, skin.get());
    GeometryBuffer expanded;
    render_internal::AppendSphereTriangles(whole.spheres()[0], expanded);
    EXPECT_LE(Apart(expanded, Triangles(posed("fresh")), c.what, 1), 1e-3f);
  }
}

TEST_F(SphereKeptTrianglesTest, HandedWholeItsNumberChangesWithItsPictureOnly) {
  ViewProjection view = ViewProjection::From(*camera);
  view.drawsSpheres = true;
  auto key = [&] {
    GeometryBuffer out;
    kept->BuildGeometry(view, out);
    return kept->PictureKey();
  };
  std::uint64_t first = key();
  EXPECT_EQ(key(), first) << "held still";
  kept->transform().SetRotation(kept->transform().rotation() * Quat::Euler(0.01f, 0, 0));
  std::uint64_t turned = key();
  EXPECT_NE(turned, first);
  skin->MarkChanged();
  EXPECT_NE(key(), turned) << "repainted";
  // Stretched, it is no sphere on screen: its triangles instead.
  kept->transform().SetLocalScale({1, 1.4f, 1});
  GeometryBuffer out;
  kept->BuildGeometry(view, out);
  EXPECT_TRUE(out.spheres().empty());
  EXPECT_FALSE(out.indices().empty());
}

}  // namespace
}  // namespace orb
