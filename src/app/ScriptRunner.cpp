#include "app/ScriptRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])) || s[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

bool ToInt(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// `word` for a message: control bytes (a NUL among them) as \xNN, so the message is whole and
// plain text.
std::string Printable(std::string_view word) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char ch : word) {
    if (ch < 0x20 || ch == 0x7f) {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

bool ToDate(const std::string& s, LocalDate& d) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  if (!ToInt(s.substr(0, 4), d.year) || !ToInt(s.substr(5, 2), d.month) || !ToInt(s.substr(8, 2), d.day)) return false;
  return d.year >= 1970 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
}

std::string ParseLine(const std::vector<std::string>& w, ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  const std::string& verb = w[0];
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
    if (!arity(1) || !ToDate(w[1], c.date)) return "date needs YYYY-MM-DD";
    c.kind = K::Date;
  } else if (verb == "screenshot") {
    if (!arity(1) || w[1].size() < 5 || w[1].substr(w[1].size() - 4) != ".png") return "screenshot needs FILE.png";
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

ScriptParse ParseScript(std::string_view text) {
  ScriptParse result;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view whole = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (whole.size() > kMaxScriptLineBytes) {
      result.errorLine = lineNo;
      result.error = "line longer than 1 MiB";
      result.commands.clear();
      return result;
    }
    std::string line(whole);
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    ScriptCommand c;
    c.line = lineNo;
    if (std::string err = ParseLine(w, c); !err.empty()) {
      result.errorLine = lineNo;
      result.error = err;
      result.commands.clear();
      return result;
    }
    result.commands.push_back(std::move(c));
    if (end == text.size()) break;
  }
  return result;
}

std::string ReadScriptText(const std::string& source, std::string& text) {
  text.clear();
  int fd = source == "-" ? STDIN_FILENO : ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string reason;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) reason = std::strerror(EISDIR);
  // Only the unfinished line's length matters: a long script of short lines is read whole.
  size_t lineStart = 0;
  char buffer[65536];
  while (reason.empty()) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      break;
    }
    size_t lastNewline = std::string_view(buffer, static_cast<size_t>(n)).rfind('\n');
    if (lastNewline != std::string_view::npos) lineStart = text.size() + lastNewline + 1;
    text.append(buffer, static_cast<size_t>(n));
    // The line being read is too long already: the parse names it, the rest is not needed.
    if (text.size() - lineStart > kMaxScriptLineBytes) break;
  }
  if (fd != STDIN_FILENO) ::close(fd);
  return reason;
}

bool ScriptRunner::Fail(const ScriptCommand& c, std::string reason) {
  errorLine_ = c.line;
  error_ = std::move(reason);
  pc_ = commands_.size();
  return false;
}

bool ScriptRunner::Step(RunnerHost& host) {
  using K = ScriptCommand::Kind;
  using P = RunnerHost::Pointer;
  while (pc_ < commands_.size()) {
    const ScriptCommand& c = commands_[pc_];
    auto next = [&] {
      ++pc_;
      progress_ = 0;
      pressAt_.reset();
    };
    switch (c.kind) {
      case K::Frames:
        if (progress_ < c.frames) {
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
          pressAt_ = c.kind == K::Tap ? std::optional<Vec2>(c.from) : host.CenterOf(c.text);
          if (!pressAt_) {
            // A typo must not pass for a hidden button: only a hidden one is a quiet no-op,
            // as a player's tap on an empty place is.
            if (!host.HasObject(c.text)) return Fail(c, "press: no UI object is named '" + Printable(c.text) + "'");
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
          return Fail(c, "screenshot " + Printable(c.text) + " not saved: " + reason);
        next();
        break;
      case K::State:
        host.PrintState();
        next();
        break;
      case K::AdWatch:
        host.AdWatch();
        next();
        break;
      case K::AdClose:
        host.AdClose();
        next();
        break;
      case K::Quit:
        pc_ = commands_.size();
        return false;
    }
  }
  return false;
}

}  // namespace orb
