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

/// The longest script line taken; a longer one is a bad line, and a reader stops there.
inline constexpr size_t kMaxScriptLineBytes = 1 << 20;

/// Parses a whole script; `#` starts a comment, blank lines are skipped, a line over
/// kMaxScriptLineBytes is bad. Words quoted in a reason have control bytes written as \xNN, so
/// a NUL cannot cut the message short.
ScriptParse ParseScript(std::string_view text);

/// Reads a script from the file `source`, or from stdin for "-", for ParseScript: up to its
/// end, or up to the first line longer than kMaxScriptLineBytes (which ParseScript then
/// reports), so a stream without line ends is never read until memory runs out. Returns an
/// empty text on success, else the reason (a folder, a missing or unreadable file).
std::string ReadScriptText(const std::string& source, std::string& text);

/// What the runner drives: the app in a real run, a fake in tests.
class RunnerHost {
 public:
  virtual ~RunnerHost() = default;
  enum class Pointer { Down, Move, Up };
  /// Queues a pointer event in window pixels (origin top-left) for the next frame.
  virtual void QueuePointer(Pointer phase, Vec2 position) = 0;
  /// Centre of the named UI object in window pixels, or none when it is absent or hidden.
  virtual std::optional<Vec2> CenterOf(const std::string& name) = 0;
  /// True when some UI object of that name exists, shown or hidden.
  virtual bool HasObject(const std::string& name) = 0;
  virtual void SetTilt(Vec3 reading) = 0;
  virtual void SetDate(LocalDate date) = 0;
  /// Draws the frame and saves it as PNG; an empty text, or the reason it could not be saved.
  virtual std::string Screenshot(const std::string& path) = 0;
  virtual void PrintState() = 0;
  virtual void AdWatch() = 0;
  virtual void AdClose() = 0;
};

/// Runs a parsed script one main-loop iteration at a time.
class ScriptRunner {
 public:
  explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
  /// Carries out the commands that take no time, then queues the input of the next frame.
  /// Returns true when a frame should run, false when the script has ended, quit or failed.
  bool Step(RunnerHost& host);

  /// True once a command could not be carried out (a screenshot not saved, a press of a name
  /// no UI object has); the run must then end with errorLine() and error().
  bool failed() const { return !error_.empty(); }
  int errorLine() const { return errorLine_; }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const ScriptCommand& c, std::string reason);

  std::vector<ScriptCommand> commands_;
  int errorLine_ = 0;
  std::string error_;
  size_t pc_ = 0;
  int progress_ = 0;  // frames spent in the current command
  std::optional<Vec2> pressAt_;
};

}  // namespace orb
