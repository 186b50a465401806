#include "input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "error.h"

namespace pxlconvert {
namespace {

// The first block a stream is read into; it doubles as bytes arrive, up to
// the frame's size.
constexpr std::size_t kFirstStreamBlock = std::size_t{1} << 20;

class InputFile {
 public:
  explicit InputFile(const std::string& path) : standardInput_(path == "-") {
    fd_ = standardInput_ ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw ToolError(withSystemError("cannot open input '" + path + "'", errno));
  }
  ~InputFile() {
    if (!standardInput_) ::close(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  int fd() const { return fd_; }
  bool standardInput() const { return standardInput_; }

 private:
  bool standardInput_;
  int fd_;
};

std::string sizeMismatch(const std::string& name, const char* verb, std::uint64_t have,
                         const FrameGeometry& geometry) {
  return name + " " + verb + " " + std::to_string(have) + " bytes, but a " + geometry.describe() +
         " frame needs " + std::to_string(geometry.frameBytes()) + " bytes";
}

}  // namespace

Buffer readFrame(const std::string& path, const FrameGeometry& geometry) {
  const std::string name = path == "-" ? "standard input" : "input '" + path + "'";
  const auto frameBytes = static_cast<std::size_t>(geometry.frameBytes());
  InputFile file(path);
  struct stat info;
  if (::fstat(file.fd(), &info) != 0)
    throw ToolError(withSystemError("cannot read " + name, errno));
  const bool wholeFile = !file.standardInput() && S_ISREG(info.st_mode);
  if (wholeFile && static_cast<std::uint64_t>(info.st_size) != frameBytes)
    throw ToolError(
        sizeMismatch(name, "holds", static_cast<std::uint64_t>(info.st_size), geometry));

  Buffer frame(wholeFile ? frameBytes : std::min(frameBytes, kFirstStreamBlock));
  std::size_t have = 0;
  // read(2) rather than stdio: a buffered stream would read ahead into the
  // next frame of a pipe.
  while (have < frameBytes) {
    if (have == frame.size()) frame.resize(std::min(frameBytes, 2 * frame.size()));
    const ssize_t got = ::read(file.fd(), frame.data() + have, frame.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ToolError(withSystemError("cannot read " + name, errno));
    if (got == 0) throw ToolError(sizeMismatch(name, "ends after", have, geometry));
    have += static_cast<std::size_t>(got);
  }
  return frame;
}

}  // namespace pxlconvert
