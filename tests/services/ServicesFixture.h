#pragma once
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "support/DataFolderTest.h"

namespace orb::test {

/// A fresh data folder and empty preferences per test, silent audio timed by the engine's clock,
/// and a drained log; the engine is driven by hand.
class ServicesFixture : public DataFolderTest {
 protected:
  void SetUp() override {
    AudioSystem::SetSilent(true);
    DataFolderTest::SetUp();
  }

  /// `n` frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.f / 60);
  }

  Engine engine;
};

}  // namespace orb::test
