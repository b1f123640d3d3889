#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace orb {

/// One parsed line of a run script.
struct ScriptCommand {
  enum class Kind { Frames, Down, Move, Up, Drag, Tap, Press, Tilt, Date, Screenshot, State, Quit, AdWatch, AdClose };
  Kind kind = Kind::Frames;
  int line = 0;
  int frames = 0;
  Vec2 from{}, to{};  // window pixels, origin top-left
  Vec3 tilt{};
  LocalDate date{};
  std::string text;  // object name or file path
};

/// The parsed script, or the first bad line with its reason.
struct ScriptParse {
  std::vector<ScriptCommand> commands;
  int errorLine = 0;
  std::string error;
  bool ok() const { return error.empty(); }
};

/// Parses a whole script; `#` starts a comment, blank lines are skipped.
ScriptParse ParseScript(std::string_view text);

/// What the runner drives: the app in a real run, a fake in tests.
class RunnerHost {
 public:
  virtual ~RunnerHost() = default;
  enum class Pointer { Down, Move, Up };
  /// Queues a pointer event in window pixels (origin top-left) for the next frame.
  virtual void QueuePointer(Pointer phase, Vec2 position) = 0;
  /// Centre of the named UI object in window pixels, or none when it is absent or hidden.
  virtual std::optional<Vec2> CenterOf(const std::string& name) = 0;
  virtual void SetTilt(Vec3 reading) = 0;
  virtual void SetDate(LocalDate date) = 0;
  virtual void Screenshot(const std::string& path) = 0;
  virtual void PrintState() = 0;
  virtual void AdWatch() = 0;
  virtual void AdClose() = 0;
};

/// Runs a parsed script one main-loop iteration at a time.
class ScriptRunner {
 public:
  explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
  /// Carries out the commands that take no time, then queues the input of the next frame.
  /// Returns true when a frame should run, false when the script has ended or quit.
  bool Step(RunnerHost& host);

 private:
  std::vector<ScriptCommand> commands_;
  size_t pc_ = 0;
  int progress_ = 0;  // frames spent in the current command
  std::optional<Vec2> pressAt_;
};

}  // namespace orb
