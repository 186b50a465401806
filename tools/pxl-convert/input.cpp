/*
 * Reads one frame through a raw file descriptor into a buffer of exactly the frame's size. The
 * source is opened before the buffer is allocated, and a small owner object closes it on every way
 * out, exceptions included.
 */
#include "input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "error.h"

namespace pxlconvert {
namespace {

// Owns the descriptor it opens, but only borrows standard input, which stays open for later reads.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : standardInput_(path == "-") {
    fd_ = standardInput_ ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw ToolError(withSystemError("cannot open input '" + path + "'", errno));
  }
  ~InputFile() {
    if (!standardInput_) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  int fd() const { return fd_; }

 private:
  bool standardInput_;
  int fd_;
};

}  // namespace

Buffer readFrame(const std::string& path, const FrameGeometry& geometry) {
  const std::string name = path == "-" ? "standard input" : "input '" + path + "'";
  InputFile file(path);
  Buffer frame(static_cast<std::size_t>(geometry.frameBytes()));
  std::size_t have = 0;
  // read(2) rather than stdio: a buffered stream would read ahead into the
  // next frame of a pipe.
  while (have < frame.size()) {
    // A read may return fewer bytes than asked for, as pipes often do, so each one continues at
    // offset have.
    const ssize_t got = ::read(file.fd(), frame.data() + have, frame.size() - have);
    // A signal interrupted the call before any data came; try again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ToolError(withSystemError("cannot read " + name, errno));
    if (got == 0)
      throw ToolError(name + " ends after " + std::to_string(have) + " bytes, but a " +
                      geometry.describe() + " frame needs " + std::to_string(frame.size()) +
                      " bytes");
    have += static_cast<std::size_t>(got);
  }
  return frame;
}

}  // namespace pxlconvert
