/*
 * Drives particle bursts through an Engine in fixed steps of a sixtieth of a second and checks
 * when they start, end, freeze and repeat. The fixture owns one engine; MakeBurst puts a burst
 * with lifetimes from 0.2 to 0.5 s on a new object, and Run advances the engine by whole frames.
 * The last two tests build their own engines instead, so that each run starts from a known seed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/ParticleBurst.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;

class ParticleBurstTest : public ::testing::Test {
 protected:
  // The active state is set before the component is added, so with false the burst sits on an
  // inactive object from its first moment.
  ParticleBurst& MakeBurst(bool active = true) {
    GameObject& o = engine.CreateObject("burst");
    o.SetActive(active);
    auto& b = o.AddComponent<ParticleBurst>();
    b.minLifetime = 0.2f;
    b.maxLifetime = 0.5f;
    return b;
  }
  // The margin of 1e-4 absorbs rounding in the summed time, so a whole number of frames runs
  // exactly that many: 3 * kFrame gives steps at 0, 1/60 and 2/60, and no fourth.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.Frame(kFrame);
  }
  Engine engine;
};

TEST_F(ParticleBurstTest, DeactivatesItsObjectWhenTheLongestLifetimeEnds) {
  ParticleBurst& b = MakeBurst();
  b.deactivateWhenDone = true;
  ASSERT_TRUE(b.isPlaying());
  engine.Frame(kFrame);  // the particles are made on the first frame and move in it
  float longest = 0;
  for (auto& p : b.particles()) longest = std::max(longest, p.lifetime);
  ASSERT_GT(longest, 0.2f);
  ASSERT_LE(longest, 0.5f);
  // One frame has already run, so this stops short of the end. For a lifetime of 0.5 s (30 frames)
  // it runs 27 more, 28 in all; the next three make 31, just past it.
  Run(longest - 3 * kFrame);
  EXPECT_TRUE(b.gameObject().activeSelf());
  EXPECT_TRUE(b.isPlaying());
  EXPECT_FALSE(b.particles().empty());
  Run(3 * kFrame);
  EXPECT_FALSE(b.isPlaying());
  EXPECT_FALSE(b.gameObject().activeSelf());

  // Without the flag the object stays active.
  ParticleBurst& kept = MakeBurst();
  Run(0.6f);
  EXPECT_FALSE(kept.isPlaying());
  EXPECT_TRUE(kept.gameObject().activeSelf());
}

TEST_F(ParticleBurstTest, StandsStillAtTimeScaleZero) {
  ParticleBurst& b = MakeBurst();
  Run(3 * kFrame);
  std::vector<ParticleBurst::Particle> frozen = b.particles();
  ASSERT_FALSE(frozen.empty());
  engine.SetTimeScale(0);
  // Two seconds are four times the longest lifetime, so a burst that aged by unscaled time would
  // be over by now.
  Run(2.f);
  ASSERT_TRUE(b.isPlaying());
  ASSERT_EQ(b.particles().size(), frozen.size());
  for (size_t i = 0; i < frozen.size(); ++i) {
    EXPECT_EQ(b.particles()[i].offset, frozen[i].offset);
    EXPECT_EQ(b.particles()[i].age, frozen[i].age);
  }
  engine.SetTimeScale(1);
  Run(kFrame);
  EXPECT_NE(b.particles()[0].offset, frozen[0].offset);
  EXPECT_LT(b.particles()[0].velocity.y, frozen[0].velocity.y);  // gravity pulls down
}

TEST_F(ParticleBurstTest, PlayOnAnInactiveObjectWaitsUntilItIsActive) {
  ParticleBurst& b = MakeBurst(false);
  b.playOnAwake = false;
  b.Play();
  // Longer than any lifetime here: a waiting Play must not run out while the object is inactive.
  Run(1.f);
  EXPECT_FALSE(b.isPlaying());
  b.gameObject().SetActive(true);
  EXPECT_TRUE(b.isPlaying());
  Run(0.6f);
  EXPECT_FALSE(b.isPlaying());
  // Reactivation alone does not replay a burst that does not play on awake.
  b.gameObject().SetActive(false);
  b.gameObject().SetActive(true);
  EXPECT_FALSE(b.isPlaying());
}

TEST_F(ParticleBurstTest, PlayRestartsAndRepeatsForTheSameSeed) {
  auto positionsAfter = [](std::uint64_t seed, bool restart) {
    Engine e;
    e.SeedRandom(seed);
    GameObject& o = e.CreateObject("burst");
    auto& b = o.AddComponent<ParticleBurst>();
    b.colors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
    // One shared lifetime makes all particles end together, after 30 frames.
    b.minLifetime = b.maxLifetime = 0.5f;
    for (int i = 0; i < 20; ++i) e.Frame(kFrame);
    if (restart) b.Play();
    for (int i = 0; i < 20; ++i) e.Frame(kFrame);
    std::vector<Vec3> out;
    for (auto& p : b.particles()) out.push_back(p.offset);
    return std::make_pair(out, b.isPlaying());
  };
  auto [first, firstPlaying] = positionsAfter(7, false);
  EXPECT_FALSE(firstPlaying);  // 40 frames > 0.5 s
  auto [a, aPlaying] = positionsAfter(7, true);
  auto [b, bPlaying] = positionsAfter(7, true);
  auto [c, cPlaying] = positionsAfter(8, true);
  EXPECT_TRUE(aPlaying);  // restarted at frame 20, 20 frames < 0.5 s
  // None has ended yet, and a full list keeps the comparison below from passing on two empty ones.
  ASSERT_EQ(a.size(), 24u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// A burst tree starts each of its effects exactly once: the seeded stream is left where playing
// each burst once by hand leaves it, so a seeded run repeats however deep the tree is.
TEST_F(ParticleBurstTest, PlayAllInStartsEveryBurstOfATreeOnce) {
  struct Tree {
    Engine engine;
    std::vector<ParticleBurst*> bursts;
    GameObject* root = nullptr;
    Tree() {
      engine.SeedRandom(3);
      root = &engine.CreateObject("root");
      GameObject& child = engine.CreateObject("child");
      GameObject& grandchild = engine.CreateObject("grandchild");
      GameObject& plain = engine.CreateObject("plain");  // no burst of its own, one below it
      GameObject& deep = engine.CreateObject("deep");
      child.transform().SetParent(&root->transform(), false);
      grandchild.transform().SetParent(&child.transform(), false);
      plain.transform().SetParent(&root->transform(), false);
      deep.transform().SetParent(&plain.transform(), false);
      // The bursts are listed parents first; playing by hand follows this order, and the
      // velocities are compared by it.
      for (GameObject* o : {root, &child, &grandchild, &deep}) {
        auto& b = o->AddComponent<ParticleBurst>();
        b.playOnAwake = false;
        b.count = 5;
        bursts.push_back(&b);
      }
      engine.Frame(kFrame);
    }
  };
  Tree byHelper;
  ParticleBurst::PlayAllIn(*byHelper.root);
  for (ParticleBurst* b : byHelper.bursts) EXPECT_TRUE(b->isPlaying()) << b->gameObject().name();

  Tree byHand;
  for (ParticleBurst* b : byHand.bursts) b->Play();
  // With a range this wide, equal numbers by chance are very unlikely.
  EXPECT_EQ(byHelper.engine.RandomInt(0, 1 << 30), byHand.engine.RandomInt(0, 1 << 30));
  for (size_t i = 0; i < byHand.bursts.size(); ++i)
    EXPECT_EQ(byHelper.bursts[i]->particles()[0].velocity, byHand.bursts[i]->particles()[0].velocity) << i;
}

}  // namespace
}  // namespace orb
