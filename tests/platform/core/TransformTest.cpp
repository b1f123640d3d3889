/*
 * Checks how a child's world position, rotation, scale and active state follow from its parent's.
 * The position checks go through ExpectNear, since composed rotations leave small float errors.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace orb {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(TransformTest, ChildFollowsParentAndKeepsWorldPlacementWhenDetached) {
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  parent.transform().SetPosition({1, 4, 0});
  GameObject& child = engine.CreateObject("child");
  child.transform().SetPosition({1, 4, 0});
  // Both are at the same point, so the child's offset is zero and it lands exactly where the
  // parent moves.
  child.transform().SetParent(&parent.transform());
  parent.transform().SetPosition({-2, 4, 0});
  ExpectNear(child.transform().position(), {-2, 4, 0});
  // Detaching keeps the world position, so the parent's next move leaves the child at x = -2.
  child.transform().SetParent(nullptr);
  parent.transform().SetPosition({0, 4, 0});
  ExpectNear(child.transform().position(), {-2, 4, 0});
}

TEST(TransformTest, ScaleAndRotationCompose) {
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  parent.transform().SetLocalScale({2, 2, 2});
  parent.transform().SetLocalRotation(Quat::Euler(0, 0, 90));
  GameObject& child = engine.CreateObject("child", &parent.transform());
  child.transform().SetLocalPosition({1, 0, 0});
  // The local (1, 0, 0) is first scaled to (2, 0, 0), then turned 90 degrees about z to (0, 2, 0).
  ExpectNear(child.transform().position(), {0, 2, 0});
  ExpectNear(child.transform().lossyScale(), {2, 2, 2});
  EXPECT_NEAR(child.transform().rotation().ZAngleDegrees(), 90, 1e-3);
}

TEST(TransformTest, ActiveInHierarchyFollowsAncestors) {
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent.transform());
  parent.SetActive(false);
  // The child's own flag is untouched, so reactivating the parent is enough to bring it back.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
}

}  // namespace
}  // namespace orb
