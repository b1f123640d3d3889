// Arbitrary bytes as a run script: the parser either names one bad line or gives commands in
// line order, and the runner plays them through a host that records what it is asked, failing
// at exactly the command it cannot carry out (a press of an unknown name, a refused screenshot).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzDataFolder.h"
#include "app/ScriptRunner.h"

namespace {

using orb::ScriptCommand;

// Counts what the runner asks; the object "button" is shown, "hidden" exists but is hidden,
// every other name does not exist. A screenshot whose path holds "fail" is not saved. One
// full-screen ad shows at the start: the first ad command takes it, a later one finds none.
class CountingHost : public orb::RunnerHost {
 public:
  long long pointerEvents = 0;
  void QueuePointer(Pointer, orb::Vec2) override { ++pointerEvents; }
  std::optional<orb::Vec2> CenterOf(const std::string& name) override {
    return name == "button" ? std::optional<orb::Vec2>(orb::Vec2{10, 20}) : std::nullopt;
  }
  bool HasObject(const std::string& name) override { return name == "button" || name == "hidden"; }
  void SetTilt(orb::Vec3) override {}
  void SetDate(orb::LocalDate) override {}
  std::string Screenshot(const std::string& path) override {
    return path.find("fail") == std::string::npos ? std::string() : "refused";
  }
  std::string PrintState() override { return {}; }
  std::string AdWatch() override { return Ad(); }
  std::string AdClose() override { return Ad(); }

 private:
  std::string Ad() {
    if (!adShowing_) return "no full-screen ad is showing";
    adShowing_ = false;
    return {};
  }
  bool adShowing_ = true;
};

// The same bytes given to a reader a few at a time (chunk sizes from the text itself), so the
// line splitting across reads is checked against the whole-text parse.
std::unique_ptr<orb::ScriptReader> ChunkedReader(std::string_view text) {
  auto at = std::make_shared<size_t>(0);
  return std::make_unique<orb::ScriptReader>([text, at](char* buffer, size_t size) -> long {
    size_t chunk = 1 + (*at < text.size() ? static_cast<unsigned char>(text[*at]) % 13 : 0);
    size_t n = std::min({size, chunk, text.size() - *at});
    std::memcpy(buffer, text.data() + *at, n);
    *at += n;
    return static_cast<long>(n);
  });
}

// Frames a command takes by the script language's table.
long long FramesOf(const ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::Frames: return c.frames;
    case K::Drag: return c.frames + 2;
    case K::Tap: return 2;
    case K::Press: return c.text == "button" ? 2 : 0;
    default: return 0;
  }
}

// Whether the runner must stop at this command with a failure; `adTaken` tells whether an
// earlier ad command took the one ad.
bool FailsAt(const ScriptCommand& c, bool& adTaken) {
  using K = ScriptCommand::Kind;
  if (c.kind == K::AdWatch || c.kind == K::AdClose) {
    if (adTaken) return true;
    adTaken = true;
  }
  return (c.kind == K::Press && c.text != "button" && c.text != "hidden") ||
         (c.kind == K::Screenshot && c.text.find("fail") != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orb::ScriptParse parse = orb::ParseScript(text);

  long long lines = 1;
  for (char ch : text) lines += ch == '\n';
  if (!parse.ok()) {
    if (parse.errorLine < 1 || parse.errorLine > lines) orb::fuzz::Fail("error line outside the script");
    if (parse.error.find('\0') != std::string::npos) orb::fuzz::Fail("a NUL in a parse message");
    if (!parse.commands.empty()) orb::fuzz::Fail("a failed parse kept commands");
  }
  // Read in pieces as a pipe delivers it, the script gives the same commands and the same bad
  // line.
  {
    auto reader = ChunkedReader(text);
    size_t i = 0;
    for (ScriptCommand c; reader->Next(c); ++i) {
      if (i >= parse.commands.size() && parse.ok()) orb::fuzz::Fail("read in pieces: more commands");
      if (parse.ok() && (c.line != parse.commands[i].line || c.kind != parse.commands[i].kind))
        orb::fuzz::Fail("read in pieces: another command");
    }
    if (reader->failed() != !parse.ok() || reader->errorLine() != parse.errorLine || reader->error() != parse.error)
      orb::fuzz::Fail("read in pieces: another bad line");
    if (parse.ok() && i != parse.commands.size()) orb::fuzz::Fail("read in pieces: fewer commands");
  }
  if (!parse.ok()) return 0;
  long long expected = 0;
  int lastLine = 0;
  int failLine = 0;
  bool ends = false;
  bool adTaken = false;
  for (const ScriptCommand& c : parse.commands) {
    if (c.line <= lastLine || c.line > lines) orb::fuzz::Fail("command lines out of order");
    if (c.frames < 0) orb::fuzz::Fail("negative frame count");
    lastLine = c.line;
    if (ends) continue;
    if (FailsAt(c, adTaken)) {
      failLine = c.line;
      ends = true;
      continue;
    }
    expected += FramesOf(c);
    ends = c.kind == ScriptCommand::Kind::Quit;
  }
  if (expected > 200000) return 0;  // long waits are plain counting; keep the run fast

  CountingHost host;
  orb::ScriptRunner runner(parse.commands);
  long long frames = 0;
  while (runner.Step(host)) {
    if (++frames > expected) orb::fuzz::Fail("the runner ran more frames than the script asks");
  }
  if (frames != expected) orb::fuzz::Fail("the runner ran fewer frames than the script asks");
  if (runner.failed() != (failLine != 0) || runner.errorLine() != failLine)
    orb::fuzz::Fail("the runner failed at another line than the script's bad command");
  if (runner.failed() && runner.error().find('\0') != std::string::npos) orb::fuzz::Fail("a NUL in a failure message");
  return 0;
}
