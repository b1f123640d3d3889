// The desktop's PNG files, through SDL_image: encoded in memory, then written through the one
// checked whole-file writer, so a full disk fails the screenshot and leaves an older file whole.
#include <SDL.h>
#include <SDL_image.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/RegularFile.h"
#include "platform/render/internal/PngFile.h"

namespace orb::render_internal {
namespace {

constexpr std::string_view kTempPrefix = ".orblify-shot.";
constexpr std::string_view kTempSuffix = ".tmp";

// An SDL stream that appends to a string, so the encoder's every write is kept and none can
// be cut short by the disk.
struct Sink {
  std::string bytes;
  size_t at = 0;
};

size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* sink = static_cast<Sink*>(rw->hidden.unknown.data1);
  const size_t n = size * count;
  if (sink->at + n > sink->bytes.size()) sink->bytes.resize(sink->at + n);
  std::memcpy(sink->bytes.data() + sink->at, data, n);
  sink->at += n;
  return count;
}

Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* sink = static_cast<Sink*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(sink->at)
                                                                  : static_cast<Sint64>(sink->bytes.size());
  if (base + offset < 0) return SDL_SetError("seek before the start");
  sink->at = static_cast<size_t>(base + offset);
  return static_cast<Sint64>(sink->at);
}

Sint64 SinkSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<Sink*>(rw->hidden.unknown.data1)->bytes.size()); }

size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// The PNG bytes of the pixels, or an empty text with `reason` set.
std::string EncodePng(const std::uint8_t* rgba, int width, int height, std::string& reason) {
  static const bool imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  (void)imageReady;  // saving PNG works even when the loader part is missing
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!shot) {
    reason = std::string("cannot wrap the frame: ") + SDL_GetError();
    return {};
  }
  Sink sink;
  SDL_RWops* rw = SDL_AllocRW();
  if (rw) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
  }
  if (!rw || IMG_SavePNG_RW(shot, rw, 1) != 0) reason = std::string("cannot encode the PNG: ") + SDL_GetError();
  SDL_FreeSurface(shot);
  return reason.empty() ? std::move(sink.bytes) : std::string();
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's process id in ".orblify-shot.PID.N.tmp", or 0 for any other name.
pid_t WriterOf(std::string_view name) {
  if (name.substr(0, kTempPrefix.size()) != kTempPrefix || name.size() <= kTempPrefix.size() + kTempSuffix.size() ||
      name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
    return 0;
  std::string_view middle = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
  size_t dot = middle.find('.');
  if (dot == std::string_view::npos || !AllDigits(middle.substr(0, dot)) || !AllDigits(middle.substr(dot + 1)) ||
      dot > 9)
    return 0;
  return static_cast<pid_t>(std::stol(std::string(middle.substr(0, dot))));
}

// Temporaries of screenshot writers that no longer run (killed mid-write): nobody else would
// ever remove them. One of a live process, ours included, is left alone.
void RemoveDeadWritersTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    pid_t writer = WriterOf(entry->d_name);
    if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    std::string path = (folder.empty() ? std::string() : folder) + entry->d_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace

const char* PngUnavailableReason() { return nullptr; }

std::string WritePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height) {
  std::string reason;
  std::string png = EncodePng(rgba, width, height, reason);
  if (!reason.empty()) return reason;
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);  // with its slash, or empty
  RemoveDeadWritersTemporaries(folder);
  static std::atomic<unsigned> counter{0};
  std::string temp = folder;
  temp += kTempPrefix;
  temp += std::to_string(::getpid());
  temp += '.';
  temp += std::to_string(counter++);
  temp += kTempSuffix;
  return ReplaceFileWhole(path, png, temp);
}

}  // namespace orb::render_internal
