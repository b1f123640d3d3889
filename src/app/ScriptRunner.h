#pragma once
#include <functional>
#include <memory>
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

/// Reads a script a line at a time, as its commands are needed, from a source of bytes: an
/// endless script (a pipe that never closes) runs, and memory holds one line and one chunk at
/// most. `#` starts a comment, blank lines are skipped, a UTF-8 byte-order mark before the
/// first line is skipped, a line over kMaxScriptLineBytes is bad. Words quoted in a reason have
/// control bytes written as \xNN, so a NUL cannot cut the message short.
class ScriptReader {
 public:
  /// Fills up to `size` bytes of `buffer`: the count, 0 at the end, or -1 with errno set.
  using ReadFn = std::function<long(char* buffer, size_t size)>;
  explicit ScriptReader(ReadFn read) : read_(std::move(read)) {}
  /// A reader of the file `source`, or of stdin for "-"; nullptr with the reason when it is a
  /// folder or cannot be opened.
  static std::unique_ptr<ScriptReader> Open(const std::string& source, std::string& reason);
  ~ScriptReader();

  /// The next command; false at the end of the script, or at a bad line or a failed read
  /// (then failed() is true, with the line and the reason).
  bool Next(ScriptCommand& out);
  bool failed() const { return !error_.empty(); }
  int errorLine() const { return errorLine_; }
  const std::string& error() const { return error_; }

 private:
  bool NextLine(std::string_view& line);

  ReadFn read_;
  int fd_ = -1;  // closed with the reader when Open opened it
  std::string buffer_;
  size_t start_ = 0;  // where the unread part of buffer_ begins
  bool ended_ = false;
  int lineNo_ = 0;
  int errorLine_ = 0;
  std::string error_;
};

/// Parses a whole script text the way ScriptReader reads one.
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
  /// True when some UI object of that name exists, shown or hidden.
  virtual bool HasObject(const std::string& name) = 0;
  virtual void SetTilt(Vec3 reading) = 0;
  virtual void SetDate(LocalDate date) = 0;
  /// Draws the frame and saves it as PNG; an empty text, or the reason it could not be saved.
  virtual std::string Screenshot(const std::string& path) = 0;
  /// Prints the `state` line; an empty text, or the reason it could not be written.
  virtual std::string PrintState() = 0;
  /// The full-screen ad that shows runs to its end (or closes at once); an empty text, or the
  /// reason nothing was done (no such ad shows).
  virtual std::string AdWatch() = 0;
  virtual std::string AdClose() = 0;
};

/// Runs a script one main-loop iteration at a time, taking each command from its reader only
/// when the one before is done.
class ScriptRunner {
 public:
  explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
  explicit ScriptRunner(std::unique_ptr<ScriptReader> reader) : reader_(std::move(reader)) {}
  /// Carries out the commands that take no time, then queues the input of the next frame.
  /// Returns true when a frame should run, false when the script has ended, quit or failed.
  bool Step(RunnerHost& host);

  /// True once a line was bad or a command could not be carried out (a screenshot not saved, a
  /// press of a name no UI object has); the run must then end with errorLine() and error().
  bool failed() const { return !error_.empty(); }
  int errorLine() const { return errorLine_; }
  const std::string& error() const { return error_; }

 private:
  bool Fail(int line, std::string reason);
  // Makes the next command current; false at the end or at a bad line.
  bool Fetch();

  std::vector<ScriptCommand> commands_;
  std::unique_ptr<ScriptReader> reader_;
  size_t nextIndex_ = 0;
  ScriptCommand current_;
  bool haveCurrent_ = false;
  bool done_ = false;
  int errorLine_ = 0;
  std::string error_;
  int progress_ = 0;  // frames spent in the current command
  std::optional<Vec2> pressAt_;
};

}  // namespace orb
