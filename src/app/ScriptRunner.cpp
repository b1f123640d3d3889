/*
 * Turns script text into commands and plays them against a host, one frame per step. Bytes come in
 * through a read callback, are cut into lines, split into words and parsed into a single command,
 * which the runner holds until it is finished before asking for another. A step carries out
 * instant commands in a loop and returns as soon as one needs a frame to pass, keeping its place
 * in a progress counter. Errors travel as text, where an empty string means success, and the
 * number of the script line is kept beside them.
 */
#include "app/ScriptRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace orb {
namespace {

// Float from_chars is missing from the web toolchain's library; strtof reads the same decimal
// forms once the leading blanks and plus sign that from_chars refuses are ruled out.
bool ToFloat(const std::string& s, float& out) {
  // The emptiness test comes first because s[0] is read next.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])) || s[0] == '+') return false;
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so an old value would
  // fail a good number.
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  // Stopping short of the full size refuses trailing text such as "12x" as well as a NUL inside
  // the word, and isfinite refuses "inf" and "nan".
  if (end != s.c_str() + s.size() || !std::isfinite(out)) return false;
  // Too small to hold (1e-45): as good as 0. Too large stays an error (isfinite above).
  if (errno == ERANGE && std::fabs(out) < FLT_MIN) out = 0.f;
  return errno == 0 || out == 0.f;
}

// The whole word must be a number that fits an int: "12x" and "3000000000" both fail. A minus sign
// is accepted, so callers check the range themselves, and `out` may have changed even on failure.
bool ToInt(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// `word` for a message: control bytes (a NUL among them) as \xNN, so the message is whole and
// plain text.
std::string Printable(std::string_view word) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  // Unsigned, so that bytes of UTF-8 text above 0x7f pass through unchanged; as negative chars
  // they would compare below 0x20.
  for (unsigned char ch : word) {
    if (ch < 0x20 || ch == 0x7f) {
      out += "\\x";
      // High half first: byte 0x1b gives digits 1 and b, written \x1b.
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

// `month` must be 1 to 12, as it indexes the table; ToDate checks that before calling. 2000 and
// 2024 are leap years, 1900 is not.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Empty when `s` is a day of the calendar, else the reason.
std::string ToDate(const std::string& s, LocalDate& d) {
  // The size test must stay first, since it makes the fixed positions and substrings valid. A
  // signed part such as "-5" does parse as a number, but the lower bounds then refuse it.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !ToInt(s.substr(0, 4), d.year) ||
      !ToInt(s.substr(5, 2), d.month) || !ToInt(s.substr(8, 2), d.day) || d.year < 1970 || d.month < 1 ||
      d.month > 12 || d.day < 1 || d.day > 31)
    return "date needs YYYY-MM-DD";
  if (int days = DaysInMonth(d.year, d.month); d.day > days)
    return "date " + s + " is no day of the calendar: that month has " + std::to_string(days) + " days";
  return {};
}

bool HasControlByte(std::string_view word) {
  return std::any_of(word.begin(), word.end(), [](unsigned char ch) { return ch < 0x20 || ch == 0x7f; });
}

// Fills `c` from the words of one line and returns an empty text, or the reason the line is bad.
// `w` must hold at least the verb. After an error `c` may be half filled and is not to be used.
std::string ParseLine(const std::vector<std::string>& w, ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  const std::string& verb = w[0];
  // Counts the arguments after the verb. Each branch tests this before it reads w[1] and beyond,
  // so the short-circuit order keeps the indexes in range.
  auto arity = [&](size_t n) { return w.size() == n + 1; };
  auto floats = [&](size_t first, size_t count, float* out) {
    for (size_t i = 0; i < count; ++i)
      if (!ToFloat(w[first + i], out[i])) return false;
    return true;
  };
  float f[4];
  if (verb == "frames") {
    if (!arity(1) || !ToInt(w[1], c.frames) || c.frames < 0) return "frames needs a whole count from 0 to 2147483647";
    c.kind = K::Frames;
  } else if (verb == "wait") {
    if (!arity(1) || !floats(1, 1, f) || f[0] < 0 || f[0] > 1e6f) return "wait needs seconds from 0 to 1000000";
    c.kind = K::Frames;
    // Script time is counted in 60 frames a second, rounded to the nearest: 0.5 s gives 30 frames,
    // 0.008 s gives 0. The limit of 1000000 s keeps the product, 60 million, within an int.
    c.frames = static_cast<int>(std::lround(f[0] * 60.f));
  } else if (verb == "down" || verb == "move" || verb == "up" || verb == "tap") {
    if (!arity(2) || !floats(1, 2, f)) return verb + " needs X Y";
    c.kind = verb == "down" ? K::Down : verb == "move" ? K::Move : verb == "up" ? K::Up : K::Tap;
    c.from = {f[0], f[1]};
  } else if (verb == "drag") {
    if ((!arity(4) && !arity(5)) || !floats(1, 4, f)) return "drag needs X1 Y1 X2 Y2 [FRAMES]";
    c.kind = K::Drag;
    c.from = {f[0], f[1]};
    c.to = {f[2], f[3]};
    // The default stands unless a fifth argument overwrites it below. At least 1 is required there
    // because Step divides by this count.
    c.frames = 10;
    if (arity(5) && (!ToInt(w[5], c.frames) || c.frames < 1 || c.frames > 100000)) return "drag FRAMES must be from 1 to 100000";
  } else if (verb == "press") {
    if (!arity(1)) return "press needs one object name";
    c.kind = K::Press;
    c.text = w[1];
  } else if (verb == "tilt") {
    if (!arity(3) || !floats(1, 3, f)) return "tilt needs X Y Z";
    c.kind = K::Tilt;
    c.tilt = {f[0], f[1], f[2]};
  } else if (verb == "date") {
    if (!arity(1)) return "date needs YYYY-MM-DD";
    if (std::string reason = ToDate(w[1], c.date); !reason.empty()) return reason;
    c.kind = K::Date;
  } else if (verb == "screenshot") {
    // Five characters at least, so that ".png" alone is not taken as a name.
    if (!arity(1) || w[1].size() < 5 || w[1].substr(w[1].size() - 4) != ".png") return "screenshot needs FILE.png";
    // A NUL would end the name the system sees before its ".png": "victim.txt\0.png".
    if (HasControlByte(w[1])) return "screenshot: the file name '" + Printable(w[1]) + "' has a control byte";
    c.kind = K::Screenshot;
    c.text = w[1];
  } else if (verb == "state") {
    if (!arity(0)) return "state takes no arguments";
    c.kind = K::State;
  } else if (verb == "quit") {
    if (!arity(0)) return "quit takes no arguments";
    c.kind = K::Quit;
  } else if (verb == "ad") {
    if (!arity(1) || (w[1] != "watch" && w[1] != "close")) return "ad needs watch or close";
    c.kind = w[1] == "watch" ? K::AdWatch : K::AdClose;
  } else {
    return "unknown command '" + Printable(verb) + "'";
  }
  return {};
}

}  // namespace

std::unique_ptr<ScriptReader> ScriptReader::Open(const std::string& source, std::string& reason) {
  int fd = source == "-" ? STDIN_FILENO : ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  // Opening a folder read-only can succeed and fail only at the first read, so it is refused here
  // with the same system message.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    reason = std::strerror(EISDIR);
    if (fd != STDIN_FILENO) ::close(fd);
    return nullptr;
  }
  auto reader = std::make_unique<ScriptReader>([fd](char* buffer, size_t size) -> long {
    ssize_t n;
    // A signal that interrupts the read is no error of the script; the read is tried again.
    do n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
  });
  // Only a descriptor opened here is handed over for closing; stdin stays open for the rest of the
  // process.
  if (fd != STDIN_FILENO) reader->fd_ = fd;
  return reader;
}

ScriptReader::~ScriptReader() {
  if (fd_ >= 0) ::close(fd_);
}

// Gives the next line without its newline. The view points into buffer_, which the next call may
// erase or grow, so it must be used up before then.
bool ScriptReader::NextLine(std::string_view& line) {
  constexpr size_t kChunk = 65536;
  size_t searched = start_;
  while (true) {
    size_t newline = buffer_.find('\n', searched);
    // With no newline left, the end of the source closes the last line. The length test below
    // keeps a script that ends in a newline from yielding an extra empty line.
    size_t end = newline != std::string::npos ? newline : ended_ ? buffer_.size() : std::string::npos;
    if (end != std::string::npos && (newline != std::string::npos || end > start_)) {
      ++lineNo_;
      if (end - start_ > kMaxScriptLineBytes) break;
      line = std::string_view(buffer_).substr(start_, end - start_);
      start_ = newline != std::string::npos ? end + 1 : end;
      return true;
    }
    if (ended_) return false;
    // Only the unfinished line's length matters: a long script of short lines is read on.
    if (buffer_.size() - start_ > kMaxScriptLineBytes) {
      ++lineNo_;
      break;
    }
    // Dropping the lines already handed out keeps the buffer from growing with the script. The
    // search then resumes at the new bytes, so a long line is not scanned again for each chunk.
    buffer_.erase(0, start_);
    start_ = 0;
    searched = buffer_.size();
    buffer_.resize(searched + kChunk);
    long n = read_(buffer_.data() + searched, kChunk);
    buffer_.resize(searched + static_cast<size_t>(std::max(n, 0L)));
    if (n < 0) {
      // The line being read was never completed or counted, hence one more.
      errorLine_ = lineNo_ + 1;
      error_ = std::string("cannot read the script: ") + std::strerror(errno);
      return false;
    }
    ended_ = n == 0;
  }
  errorLine_ = lineNo_;
  error_ = "line longer than 1 MiB";
  return false;
}

bool ScriptReader::Next(ScriptCommand& out) {
  std::string_view whole;
  while (!failed() && NextLine(whole)) {
    // A byte-order mark some editors put before the first line is not part of its command.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (lineNo_ == 1 && whole.substr(0, kBom.size()) == kBom) whole.remove_prefix(kBom.size());
    // The cut is made before the words are split, so a # inside a word also starts a comment:
    // "press a#b" presses "a".
    std::string line(whole.substr(0, whole.find('#')));
    // Splitting on white space also removes the carriage return of a CRLF line end.
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    // Starts from defaults, so no field of the previous command remains.
    out = ScriptCommand{};
    out.line = lineNo_;
    if (std::string err = ParseLine(w, out); !err.empty()) {
      errorLine_ = lineNo_;
      error_ = err;
      return false;
    }
    return true;
  }
  return false;
}

ScriptParse ParseScript(std::string_view text) {
  ScriptParse result;
  size_t at = 0;
  // Once all text is copied the count is 0, which the reader takes as the end.
  ScriptReader reader([&](char* buffer, size_t size) -> long {
    size_t n = std::min(size, text.size() - at);
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return static_cast<long>(n);
  });
  for (ScriptCommand c; reader.Next(c);) result.commands.push_back(std::move(c));
  if (reader.failed()) {
    result.errorLine = reader.errorLine();
    result.error = reader.error();
    // All or nothing: one bad line leaves no commands to run.
    result.commands.clear();
  }
  return result;
}

bool ScriptRunner::Fail(int line, std::string reason) {
  errorLine_ = line;
  error_ = std::move(reason);
  done_ = true;
  return false;
}

// An end of input or a failure sets done_, after which nothing more is fetched.
bool ScriptRunner::Fetch() {
  if (done_) return false;
  if (reader_) {
    if (reader_->Next(current_)) return haveCurrent_ = true;
    if (reader_->failed()) return Fail(reader_->errorLine(), reader_->error());
  } else if (nextIndex_ < commands_.size()) {
    current_ = commands_[nextIndex_++];
    return haveCurrent_ = true;
  }
  done_ = true;
  return false;
}

bool ScriptRunner::Step(RunnerHost& host) {
  using K = ScriptCommand::Kind;
  using P = RunnerHost::Pointer;
  // In the switch, break goes on to the next command within the same call, while return true lets
  // a frame run first.
  while (haveCurrent_ || Fetch()) {
    const ScriptCommand& c = current_;
    // Only resets the state; current_, and so `c`, stays readable until the next Fetch.
    auto next = [&] {
      haveCurrent_ = false;
      progress_ = 0;
      pressAt_.reset();
    };
    switch (c.kind) {
      case K::Frames:
        if (progress_ < c.frames) {
          // "frames 3" returns true three times and finishes on the third, so the command after it
          // starts with the next call. "frames 0" skips this and takes no frame.
          if (++progress_ == c.frames) next();
          return true;
        }
        next();
        break;
      case K::Down:
      case K::Move:
      case K::Up:
        host.QueuePointer(c.kind == K::Down ? P::Down : c.kind == K::Move ? P::Move : P::Up, c.from);
        next();
        break;
      case K::Drag: {
        // Press, then FRAMES even moves, then release: one frame each.
        if (progress_ == 0) {
          host.QueuePointer(P::Down, c.from);
        } else if (progress_ <= c.frames) {
          // With 10 frames, t runs from 0.1 to 1, so the last move already lies on the end point.
          // Press and release add a frame each, 12 in all.
          float t = static_cast<float>(progress_) / static_cast<float>(c.frames);
          host.QueuePointer(P::Move, {Lerp(c.from.x, c.to.x, t), Lerp(c.from.y, c.to.y, t)});
        } else {
          host.QueuePointer(P::Up, c.to);
          next();
          return true;
        }
        ++progress_;
        return true;
      }
      case K::Tap:
      case K::Press: {
        if (progress_ == 0) {
          // The position is looked up once, at the press, and kept for the release a frame later,
          // even if the object moves or hides in between.
          pressAt_ = c.kind == K::Tap ? std::optional<Vec2>(c.from) : host.CenterOf(c.text);
          if (!pressAt_) {
            // A typo must not pass for a hidden button: only a hidden one is a quiet no-op,
            // as a player's tap on an empty place is.
            if (!host.HasObject(c.text)) return Fail(c.line, "press: no UI object is named '" + Printable(c.text) + "'");
            next();
            break;
          }
          host.QueuePointer(P::Down, *pressAt_);
          ++progress_;
          return true;
        }
        host.QueuePointer(P::Up, *pressAt_);
        next();
        return true;
      }
      case K::Tilt:
        host.SetTilt(c.tilt);
        next();
        break;
      case K::Date:
        host.SetDate(c.date);
        next();
        break;
      case K::Screenshot:
        if (std::string reason = host.Screenshot(c.text); !reason.empty())
          return Fail(c.line, "screenshot " + Printable(c.text) + " not saved: " + reason);
        next();
        break;
      case K::State:
        if (std::string reason = host.PrintState(); !reason.empty()) return Fail(c.line, "state: " + reason);
        next();
        break;
      case K::AdWatch:
      case K::AdClose: {
        // As with a press of an unknown name: a command that cannot be carried out fails.
        std::string reason = c.kind == K::AdWatch ? host.AdWatch() : host.AdClose();
        if (!reason.empty()) return Fail(c.line, std::string(c.kind == K::AdWatch ? "ad watch: " : "ad close: ") + reason);
        next();
        break;
      }
      case K::Quit:
        // Clearing the current command matters too: a further call then reaches Fetch, which sees
        // done_.
        done_ = true;
        haveCurrent_ = false;
        return false;
    }
  }
  return false;
}

}  // namespace orb
