/*
 * Drives a whole Engine without a window and checks the order of script callbacks, deferred
 * destruction, scene loading, physics stepping, random ranges and the settable date. Probe scripts
 * append to a shared call list, and tests compare that list with the exact order they expect. Time
 * passes only when a test calls Frame, with steps of 1/60 s, so a check placed before or after a
 * Frame call tells what happens at once from what waits for the frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace orb {
namespace {

// Shared by every Probe, so the order between different objects can be checked. SetUp empties it,
// because a global would otherwise carry calls from one test into the next.
std::vector<std::string> g_calls;

class Probe : public Behaviour {
 public:
  explicit Probe(std::string id) : id_(std::move(id)) {}
  void Awake() override { g_calls.push_back(id_ + ".awake"); }
  void Start() override { g_calls.push_back(id_ + ".start"); }
  void Update() override { g_calls.push_back(id_ + ".update"); }
  void FixedUpdate() override { g_calls.push_back(id_ + ".fixed"); }
  void OnDestroy() override { g_calls.push_back(id_ + ".destroy"); }
  std::string id_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Engine engine;
};

TEST_F(EngineTest, EveryObjectOfASceneIsCreatedBeforeAnyStarts) {
  // Registration is on the class, not on an engine instance, so it can come before any load and is
  // found by name.
  Engine::RegisterScene("Two", [](Engine& e) {
    e.CreateObject("a").AddComponent<Probe>("a");
    e.CreateObject("b").AddComponent<Probe>("b");
  });
  engine.LoadSceneNow("Two");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.awake", "b.awake"}));
  // The load itself ran only the awakes. The first frame then runs both starts before either
  // update, so an update may rely on every object of the scene having started.
  engine.Frame(1.f / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.awake", "b.awake", "a.start", "b.start", "a.update", "b.update"}));
  EXPECT_EQ(engine.activeSceneName(), "Two");
}

TEST_F(EngineTest, TemplateCopyGetsItsCreationCallInsideTheCopy) {
  // The function builds the copy's contents under the root it is given. Parenting the child to
  // that root is what makes it part of the copy.
  Prefab prefab{"item", {}, Quat::Euler(0, 0, 90), {1, 1, 1}, [](GameObject& root) {
                  root.AddComponent<Probe>("root");
                  auto& child = root.engine().CreateObject("child", &root.transform());
                  child.AddComponent<Probe>("child");
                }};
  GameObject& copy = engine.Instantiate(prefab, {1, 2, 3}, prefab.rotation);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"root.awake", "child.awake"}));
  EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 3}));
  ASSERT_EQ(copy.transform().childCount(), 1u);
  // The child sits at the root's origin, so the 90 degree turn does not move it and its world x
  // equals the copy's x of 1.
  EXPECT_NEAR(copy.transform().GetChild(0)->position().x, 1, 1e-5);
}

TEST_F(EngineTest, DestructionIsMarkedAtOnceAndCarriedOutAtFrameEnd) {
  GameObject& o = engine.CreateObject("doomed");
  Probe& p = o.AddComponent<Probe>("p");
  // A Ref taken before destruction, to show that it turns empty by itself where the plain
  // reference p would not.
  Ref<Probe> handle(&p);
  engine.Frame(1.f / 60);
  // Drops the awake, start and first update, so the later comparison sees only what destruction
  // causes.
  g_calls.clear();
  engine.Destroy(o);
  // Between Destroy and the end of the frame the object already counts as gone, both for handles
  // and for lookup by name.
  EXPECT_FALSE(handle);
  EXPECT_EQ(engine.Find("doomed"), nullptr);
  engine.Frame(1.f / 60);
  // No p.update appears: a marked object gets no further update, only its destroy call.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.destroy"}));
  EXPECT_TRUE(engine.objects().empty());
  EXPECT_EQ(handle.get(), nullptr);
}

TEST_F(EngineTest, DestroyingAParentDestroysItsChildren) {
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent.transform());
  Ref<GameObject> childRef(&child);
  engine.Destroy(parent);
  // Checked before any frame runs, so the mark must reach children inside Destroy itself.
  EXPECT_FALSE(childRef);
  engine.Frame(1.f / 60);
  EXPECT_TRUE(engine.objects().empty());
}

TEST_F(EngineTest, PhysicsStepsFollowScaledTimeAndStopAtScaleZero) {
  engine.CreateObject("p").AddComponent<Probe>("p");
  auto fixedCalls = [] { return std::count(g_calls.begin(), g_calls.end(), std::string("p.fixed")); };
  for (int i = 0; i < 60; ++i) engine.Frame(1.f / 60);
  // 60 frames of 1/60 s make one second of game time, and 50 steps in it mean a step of 0.02 s.
  EXPECT_EQ(fixedCalls(), 50);
  engine.SetTimeScale(0);
  g_calls.clear();
  for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60);
  EXPECT_EQ(fixedCalls(), 0);
  // Scale zero stops only the physics steps; Update still runs once in each of the 10 frames.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), std::string("p.update")), 10);
}

// A host that plays several frames at once asks ahead which carry a physics step; a suspended
// engine (a full-screen ad over it) carries none, so the host need not hold its frames back.
TEST_F(EngineTest, PhysicsStepsAheadAreTheStepsTheFramesThenRun) {
  const struct {
    float scale;
    bool suspended;
  } cases[] = {{1, false}, {0.5f, false}, {2, false}, {0, false}, {1, true}};
  // One engine serves every case, so time left over from one scale carries into the next and the
  // prediction must take it into account.
  for (const auto& c : cases) {
    engine.SetTimeScale(c.scale);
    engine.SetSuspended(c.suspended);
    for (int i = 0; i < 30; ++i) {
      // Cycles through 1, 2 and 3 frames, giving 60 frames per case.
      int frames = 1 + i % 3;
      // Must be asked before the frames run, since they use up the time it is computed from.
      int predicted = engine.PhysicsStepsAhead(frames, 1.f / 60);
      std::int64_t before = engine.physicsStepCount();
      for (int f = 0; f < frames; ++f) engine.Frame(1.f / 60);
      ASSERT_EQ(engine.physicsStepCount() - before, predicted)
          << "scale " << c.scale << (c.suspended ? ", suspended" : "") << ", frame " << i;
    }
  }
  // The equalities above would also hold if no step ever ran, so this makes sure some did.
  EXPECT_GT(engine.physicsStepCount(), 0);
}

TEST_F(EngineTest, ImmediateLoadTakesEffectAtFrameEndAndKeepsSurvivors) {
  Engine::RegisterScene("A", [](Engine& e) { e.CreateObject("inA").AddComponent<Probe>("a"); });
  Engine::RegisterScene("B", [](Engine& e) { e.CreateObject("inB").AddComponent<Probe>("b"); });
  engine.LoadSceneNow("A");
  GameObject& keeper = engine.CreateObject("keeper");
  // Without this the keeper would go away with the objects of scene A when B replaces it.
  engine.DontDestroyOnLoad(keeper);
  engine.LoadScene("B");
  EXPECT_EQ(engine.activeSceneName(), "A");
  engine.Frame(1.f / 60);  // a.start still runs in the frame that asked
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "a.start"), g_calls.end());
  EXPECT_EQ(engine.activeSceneName(), "B");
  EXPECT_EQ(engine.Find("inA"), nullptr);
  EXPECT_NE(engine.Find("inB"), nullptr);
  EXPECT_NE(engine.Find("keeper"), nullptr);
}

TEST_F(EngineTest, AsyncLoadHoldsActivationUntilReleased) {
  Engine::RegisterScene("C", [](Engine& e) { e.CreateObject("inC"); });
  auto load = engine.LoadSceneAsync("C");
  ASSERT_TRUE(load);
  load->allowSceneActivation = false;
  for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60);
  // Progress stops at 0.9 while activation is held back, so code waiting for 1 before releasing it
  // would wait forever.
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(engine.Find("inC"), nullptr);
  load->allowSceneActivation = true;
  engine.Frame(1.f / 60);
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(engine.Find("inC"), nullptr);
  EXPECT_EQ(engine.LoadSceneAsync("NoSuchScene"), nullptr);
}

TEST_F(EngineTest, SingletonReadsAsNoneOnceItsObjectIsDestroyed) {
  // Static, so the handle outlives the object, as a singleton's instance pointer does.
  static Ref<Probe> instance;
  GameObject& o = engine.CreateObject("single");
  instance = &o.AddComponent<Probe>("s");
  ASSERT_TRUE(instance);
  engine.Destroy(o);
  EXPECT_FALSE(instance);
  engine.Frame(1.f / 60);
  EXPECT_EQ(instance.get(), nullptr);
}

TEST_F(EngineTest, RandomRangesKeepTheirBounds) {
  engine.SeedRandom(7);
  // Equal bounds give that value, although the upper bound is otherwise left out.
  EXPECT_EQ(engine.RandomInt(3, 3), 3);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound is exclusive for integers: 20 values from -10 to 9. With 2000 draws each
    // comes up about 100 times, so missing either end by chance is practically impossible. The
    // float range may include its upper bound.
    int v = engine.RandomInt(-10, 10);
    ASSERT_GE(v, -10);
    ASSERT_LE(v, 9);
    sawLow |= v == -10;
    sawHigh |= v == 9;
    float f = engine.RandomFloat(-1.f, 1.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 1.f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // Same seed, same sequence, even though the first engine has already drawn thousands of numbers:
  // the sequence depends on the seed and not on state shared between engines.
  Engine other;
  other.SeedRandom(7);
  engine.SeedRandom(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(engine.RandomInt(0, 1000), other.RandomInt(0, 1000));
}

TEST_F(EngineTest, DateCanBeSetByScripts) {
  engine.SetDate(LocalDate{2024, 3, 5});
  EXPECT_EQ(engine.Today().year, 2024);
  EXPECT_EQ(engine.Today().month, 3);
  EXPECT_EQ(engine.Today().day, 5);
}

}  // namespace
}  // namespace orb
