#include <gtest/gtest.h>

#include <vector>

#include "platform/render/internal/ClipQuads.h"

namespace orb::render_internal {
namespace {

// A quad the way sprites and widgets add one: corners top-left, top-right, bottom-right,
// bottom-left, texture 0..1 across, and triangles 0-1-2, 0-2-3.
std::vector<DrawVertex> Quad(float x0, float y0, float x1, float y1, Rgba8 top = {255, 255, 255, 255},
                             Rgba8 bottom = {255, 255, 255, 255}) {
  return {{x0, y0, top, 0, 0}, {x1, y0, top, 1, 0}, {x1, y1, bottom, 1, 1}, {x0, y1, bottom, 0, 1}};
}
const std::vector<int> kQuadIndices = {0, 1, 2, 0, 2, 3};

TEST(ClipQuadsTest, AQuadReachingPastTheTargetIsCutWithItsTextureAndColour) {
  // 400 wide over a 100 x 100 target, from x -100: the target sees u from 0.25 to 0.5.
  auto quad = Quad(-100, -50, 300, 150, {0, 0, 0, 255}, {200, 100, 0, 255});
  std::vector<DrawVertex> out;
  ASSERT_TRUE(ClipQuadsToTarget(quad.data(), 4, kQuadIndices.data(), 6, 100, 100, out));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_FLOAT_EQ(out[0].x, 0);
  EXPECT_FLOAT_EQ(out[0].y, 0);
  EXPECT_FLOAT_EQ(out[2].x, 100);
  EXPECT_FLOAT_EQ(out[2].y, 100);
  EXPECT_FLOAT_EQ(out[0].u, 0.25f);
  EXPECT_FLOAT_EQ(out[1].u, 0.5f);
  EXPECT_FLOAT_EQ(out[0].v, 0.25f);
  EXPECT_FLOAT_EQ(out[3].v, 0.75f);
  EXPECT_EQ(out[0].color.r, 50);  // a quarter of the way down the gradient
  EXPECT_EQ(out[3].color.r, 150);
  EXPECT_EQ(out[3].color.a, 255);
}

TEST(ClipQuadsTest, WhatNeedsNoCutIsLeftAsItIs) {
  std::vector<DrawVertex> out;
  auto inside = Quad(10, 10, 90, 90);
  EXPECT_FALSE(ClipQuadsToTarget(inside.data(), 4, kQuadIndices.data(), 6, 100, 100, out));
  // Turned 45 degrees: not an axis-aligned quad, left for the triangle path.
  std::vector<DrawVertex> turned = {{50, -20, {}, 0, 0}, {120, 50, {}, 1, 0}, {50, 120, {}, 1, 1}, {-20, 50, {}, 0, 1}};
  EXPECT_FALSE(ClipQuadsToTarget(turned.data(), 4, kQuadIndices.data(), 6, 100, 100, out));
  // Triangles in another order (a fan of a circle) are not a quad either.
  auto fan = Quad(-10, -10, 110, 110);
  const std::vector<int> fanIndices = {0, 1, 2, 2, 3, 0};
  EXPECT_FALSE(ClipQuadsToTarget(fan.data(), 4, fanIndices.data(), 6, 100, 100, out));
}

TEST(ClipQuadsTest, OnlyTheQuadsThatReachPastChangeInABatch) {
  auto batch = Quad(10, 10, 20, 20);
  auto wide = Quad(-1000, 40, 1000, 60);
  auto gone = Quad(200, 200, 300, 300);  // wholly outside: nothing of it is left to draw
  batch.insert(batch.end(), wide.begin(), wide.end());
  batch.insert(batch.end(), gone.begin(), gone.end());
  const std::vector<int> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
  std::vector<DrawVertex> out;
  ASSERT_TRUE(ClipQuadsToTarget(batch.data(), 12, indices.data(), 18, 100, 100, out));
  ASSERT_EQ(out.size(), 12u);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i].x, batch[i].x);
  EXPECT_FLOAT_EQ(out[4].x, 0);
  EXPECT_FLOAT_EQ(out[5].x, 100);
  EXPECT_FLOAT_EQ(out[4].u, 0.5f);
  EXPECT_FLOAT_EQ(out[5].u, 0.55f);
  for (int i = 8; i < 12; ++i) {
    EXPECT_FLOAT_EQ(out[i].x, 100);
    EXPECT_FLOAT_EQ(out[i].y, 100);
  }
}

// A quad wholly off the target (a curtain block slid out, on any side) collapses onto the
// target's edge with texture coordinates it has: the renderer refuses a batch with any outside
// 0..1, which lost the whole layer of that frame.
TEST(ClipQuadsTest, AQuadWhollyOffTheTargetKeepsItsTextureCoordinatesInside) {
  const struct {
    const char* side;
    float x0, y0, x1, y1;
  } cases[] = {{"above", 10, -90, 60, -2}, {"below", 10, 104, 60, 190}, {"left", -300, 10, -40, 50},
               {"right", 130, 10, 200, 50}, {"past a corner", -80, -70, -10, -5}};
  for (const auto& c : cases) {
    auto quad = Quad(c.x0, c.y0, c.x1, c.y1, {0, 0, 0, 255}, {200, 100, 0, 255});
    std::vector<DrawVertex> out;
    ASSERT_TRUE(ClipQuadsToTarget(quad.data(), 4, kQuadIndices.data(), 6, 100, 100, out)) << c.side;
    for (const DrawVertex& v : out) {
      EXPECT_GE(v.u, 0.f) << c.side;
      EXPECT_LE(v.u, 1.f) << c.side;
      EXPECT_GE(v.v, 0.f) << c.side;
      EXPECT_LE(v.v, 1.f) << c.side;
      EXPECT_LE(v.color.r, 200) << c.side;
      EXPECT_GE(v.x, 0.f) << c.side;
      EXPECT_LE(v.x, 100.f) << c.side;
      EXPECT_GE(v.y, 0.f) << c.side;
      EXPECT_LE(v.y, 100.f) << c.side;
    }
    // Nothing of it is left to draw: both triangles have no area.
    auto area = [&](int a, int b, int d) {
      return (out[b].x - out[a].x) * (out[d].y - out[a].y) - (out[d].x - out[a].x) * (out[b].y - out[a].y);
    };
    EXPECT_FLOAT_EQ(area(0, 1, 2), 0) << c.side;
    EXPECT_FLOAT_EQ(area(0, 2, 3), 0) << c.side;
  }
}

}  // namespace
}  // namespace orb::render_internal
