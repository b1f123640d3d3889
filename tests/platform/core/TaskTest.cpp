/*
 * Checks how coroutines started on a Behaviour run, wait, stop and end with their owner. Each
 * Worker task appends a line to the log after passing a wait, so the log's size or contents show
 * how far it got. Frames moves the engine on by steps of 1/60 s, which is what resumes waiting
 * tasks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"

namespace orb {
namespace {

class Worker : public Behaviour {
 public:
  std::vector<std::string> log;
  TaskId other = 0;

  Task Steps(float seconds) {
    log.push_back("first");
    co_await WaitForSeconds(seconds);
    log.push_back("after wait");
    co_await NextFrame();
    log.push_back("next frame");
  }
  Task StopsItself() {
    log.push_back("before");
    co_await NextFrame();
    // Stopping does not cut the running code short; it takes effect at the next co_await, so the
    // line after this one is still logged.
    StopAllCoroutines();
    log.push_back("still runs to its next wait");
    co_await NextFrame();
    log.push_back("never");
  }
  Task StopsOther() {
    // This wait gives the test time to store the victim's id in other before it is used.
    co_await NextFrame();
    StopCoroutine(other);
    log.push_back("stopped other");
  }
  Task Victim() {
    co_await NextFrame();
    log.push_back("victim ran");
  }
};

class TaskTest : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay below engine: members are initialised in declaration order, and this one uses it.
  Worker& worker = engine.CreateObject("w").AddComponent<Worker>();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.f / 60);
  }
};

TEST_F(TaskTest, RunsAtOnceUpToTheFirstWait) {
  worker.StartCoroutine(worker.Steps(0.5f));
  EXPECT_EQ(worker.log, (std::vector<std::string>{"first"}));
}

TEST_F(TaskTest, WaitsCountScaledGameTime) {
  TaskId id = worker.StartCoroutine(worker.Steps(0.5f));
  Frames(29);
  EXPECT_EQ(worker.log.size(), 1u);
  Frames(1);  // 30 frames of 1/60 s is 0.5 s
  EXPECT_EQ(worker.log.size(), 2u);
  Frames(1);
  EXPECT_EQ(worker.log.size(), 3u);
  EXPECT_FALSE(worker.IsRunning(id));
}

TEST_F(TaskTest, TimeScaleZeroHoldsWaits) {
  worker.StartCoroutine(worker.Steps(0.1f));
  engine.SetTimeScale(0);
  Frames(100);
  EXPECT_EQ(worker.log.size(), 1u);
  engine.SetTimeScale(1);
  // The 0.1 s wait needs 6 frames, and the 100 frames at scale zero counted for nothing.
  Frames(6);
  EXPECT_EQ(worker.log.size(), 2u);
}

TEST_F(TaskTest, AShortWaitLastsAtLeastOneFrame) {
  worker.StartCoroutine(worker.Steps(0.001f));
  EXPECT_EQ(worker.log.size(), 1u);
  Frames(1);
  EXPECT_EQ(worker.log.size(), 2u);
}

TEST_F(TaskTest, ATaskMayStopItselfAndOthersDueInTheSameTick) {
  worker.StartCoroutine(worker.StopsItself());
  Frames(3);
  EXPECT_EQ(worker.log, (std::vector<std::string>{"before", "still runs to its next wait"}));
  worker.log.clear();
  // Started before the victim, so in the tick where both are due it runs first and can still stop
  // the other.
  worker.StartCoroutine(worker.StopsOther());
  worker.other = worker.StartCoroutine(worker.Victim());
  Frames(2);
  EXPECT_EQ(worker.log, (std::vector<std::string>{"stopped other"}));
}

TEST_F(TaskTest, ATaskEndsWithItsOwner) {
  worker.StartCoroutine(worker.Steps(0.1f));
  EXPECT_EQ(engine.runningTaskCount(), 1u);
  engine.Destroy(worker.gameObject());
  // Well past the 0.1 s wait, so the task would have been due by now.
  Frames(20);
  EXPECT_EQ(engine.runningTaskCount(), 0u);
}

}  // namespace
}  // namespace orb
