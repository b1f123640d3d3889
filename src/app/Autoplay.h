#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "play/GameManager.h"

namespace orb {

/// A simple bot that plays through the same input path as a finger: it picks an x (above an
/// exposed item of the waiting item's level, else at random), drags the waiting item there over
/// a few frames, releases, and waits for the next item. It keeps one stats line per game.
class Autoplay {
 public:
  /// One finished game (one life of a play scene's manager).
  struct GameStats {
    int index = 0;
    int score = 0;
    int merges = 0;
    int topLevel = 0;
    std::int64_t frames = 0;
  };

  /// `seed` drives the bot's own choices only; the game's random numbers are the engine's.
  explicit Autoplay(std::uint64_t seed = 1);

  /// Once per frame, before engine.Frame(): queues this frame's pointer events. When the game is
  /// dead and no play screen exists, restarts the board through GameManager::Restart.
  void Tick(Engine& engine);

  /// Games finished so far, oldest first; a game ends when its play scene's manager goes.
  const std::vector<GameStats>& games() const { return games_; }
  /// The running game's figures so far.
  const GameStats& current() const { return current_; }
  /// "game I score S merges M top_level L frames F".
  static std::string FormatLine(const GameStats& stats);

  /// Whether the bot restarts a dead game itself when there is no play screen.
  bool restartWhenDead = true;
  /// One death in this many is revived by watching a rewarded ad; the others are declined.
  int reviveEvery = 3;

 private:
  enum class Phase { Idle, Dragging, WaitNext };

  void Track(GameManager* gm, Engine& engine);
  void PlanDrop(Engine& engine, GameManager& gm);
  /// Queues one move of the drag; returns true when it is time to release.
  bool SteerStep(Engine& engine, GameManager& gm);
  float PickTargetX(GameManager& gm, float minX, float maxX);
  /// World point to window pixels, origin top-left.
  static Vec2 ToWindow(Engine& engine, Vec3 world);

  /// The play screen, the start menu and full-screen ads, through the same taps a player makes.
  /// Returns true when it used this frame.
  bool HandleScreens(Engine& engine, GameManager* gm);
  /// Taps the named UI object (press this frame, release the next); false when it is not there.
  bool TapNamed(Engine& engine, const std::string& name);
  /// The overlay object of that name, remembered until it is destroyed or the scene changes.
  GameObject* FindUi(Engine& engine, const std::string& name) const;
  bool Active(Engine& engine, const std::string& name) const;
  bool Interactable(Engine& engine, const std::string& name) const;

  std::mt19937_64 rng_;
  std::optional<Vec2> releaseAt_;  // a tap's release, due next frame
  int screenWait_ = 0;             // frames to let a screen settle before tapping it
  int deathsSeen_ = 0;
  bool reviveTried_ = false;       // the revive button was pressed for the current death
  int reviveWaitFrames_ = 0;
  bool reviveCounted_ = false;  // the current death has been counted
  std::vector<GameStats> games_;
  GameStats current_{};
  Ref<GameManager> tracked_;
  mutable std::map<std::string, Ref<GameObject>> uiCache_;
  bool tracking_ = false;

  Phase phase_ = Phase::Idle;
  int thinkFrames_ = 0;
  bool planned_ = false;
  float targetX_ = 0;   // world x the waiting item is aimed at
  float pressY_ = 0;    // window pixels
  Vec2 pointer_{};      // the bot's finger, window pixels, origin top-left
  int steerSteps_ = 0;
  Ref<GameObject> droppedItem_;  // a handle: the next item may take a merged item's memory
  bool restartRequested_ = false;
};

}  // namespace orb
