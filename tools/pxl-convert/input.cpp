/*
 * Reads raw frames with plain read(2) calls, either one frame through readFrame or a run of them
 * through FrameReader. Both open the input through InputFile, which closes the descriptors it
 * opened itself, and both turn system errors into ToolError. FrameReader keeps three things in
 * step between calls: the bytes left in a regular file, the number of the last frame, and whether
 * that frame's padding is still ahead. skip() and next() share this state, so they can follow each
 * other in either order.
 */
#include "input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "error.h"

namespace pxlconvert {
namespace {

// The first block a stream is read into; it doubles as bytes arrive, up to
// the frame's size.
constexpr std::size_t kFirstStreamBlock = std::size_t{1} << 20;

// Owns the descriptor for as long as the object lives, so an error thrown halfway through a read
// still closes it. Copying is deleted because two copies would close the same descriptor twice.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : standardInput_(path == "-") {
    fd_ = standardInput_ ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw ToolError(withSystemError("cannot open input '" + path + "'", errno));
  }
  // Standard input belongs to the process and stays open, so another reader can go on from where
  // this one stopped.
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

std::string nameOfInput(const std::string& path) {
  return path == "-" ? "standard input" : "input '" + path + "'";
}

// `verb` fits the sentence to the case: "holds" for a file measured beforehand, "ends after" for a
// stream that ran dry.
std::string sizeMismatch(const std::string& name, const char* verb, std::uint64_t have,
                         const FrameGeometry& geometry) {
  return name + " " + verb + " " + std::to_string(have) + " bytes, but a " + geometry.describe() +
         " frame needs " + std::to_string(geometry.frameBytes()) + " bytes";
}

}  // namespace

Buffer readFrame(const std::string& path, const FrameGeometry& geometry) {
  const std::string name = nameOfInput(path);
  const auto frameBytes = static_cast<std::size_t>(geometry.frameBytes());
  InputFile file(path);
  struct stat info;
  if (::fstat(file.fd(), &info) != 0)
    throw ToolError(withSystemError("cannot read " + name, errno));
  // Standard input is excluded even when it is redirected from a regular file, since it may hold
  // further frames and its size then says nothing about this one.
  const bool wholeFile = !file.standardInput() && S_ISREG(info.st_mode);
  if (wholeFile && static_cast<std::uint64_t>(info.st_size) != frameBytes)
    throw ToolError(
        sizeMismatch(name, "holds", static_cast<std::uint64_t>(info.st_size), geometry));

  Buffer frame(wholeFile ? frameBytes : std::min(frameBytes, kFirstStreamBlock));
  std::size_t have = 0;
  // read(2) rather than stdio: a buffered stream would read ahead into the
  // next frame of a pipe.
  while (have < frameBytes) {
    // Grows only once the block is full. A 5 MiB frame from a pipe goes through 1, 2, 4 and 5 MiB;
    // the min keeps the last step from passing the frame's end.
    if (have == frame.size()) frame.resize(std::min(frameBytes, 2 * frame.size()));
    const ssize_t got = ::read(file.fd(), frame.data() + have, frame.size() - have);
    // A signal arrived before any byte was read; nothing is lost, so the call is repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ToolError(withSystemError("cannot read " + name, errno));
    if (got == 0) throw ToolError(sizeMismatch(name, "ends after", have, geometry));
    have += static_cast<std::size_t>(got);
  }
  return frame;
}


// ---- Frame sequences --------------------------------------------------

class FrameReader::File : public InputFile {
 public:
  using InputFile::InputFile;
};

namespace {

std::string frames(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

}  // namespace

FrameReader::FrameReader(const std::string& path, const FrameGeometry& geometry)
    : file_(std::make_unique<File>(path)), name_(nameOfInput(path)), geometry_(geometry) {
  struct stat info;
  if (::fstat(file_->fd(), &info) != 0)
    throw ToolError(withSystemError("cannot read " + name_, errno));
  if (S_ISREG(info.st_mode)) {
    // Standard input may be a file that is already partly read, so the count starts at the current
    // offset, not at byte 0. An offset beyond the end counts as nothing left.
    const off_t at = ::lseek(file_->fd(), 0, SEEK_CUR);
    bytesLeft_ = at >= 0 && at <= info.st_size ? info.st_size - at : 0;
  }
}

// Defined here, where File is a complete type; unique_ptr cannot delete the type that the header
// only declares.
FrameReader::~FrameReader() = default;

std::size_t FrameReader::readUpTo(std::uint8_t* bytes, std::size_t size) {
  std::size_t have = 0;
  while (have < size) {
    const ssize_t got = ::read(file_->fd(), bytes + have, size - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ToolError(withSystemError("cannot read " + name_, errno));
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  // Clamped at zero, because a file that grows after it was measured can deliver more bytes than
  // were counted.
  if (bytesLeft_) *bytesLeft_ -= static_cast<std::int64_t>(std::min<std::size_t>(
                      have, static_cast<std::size_t>(*bytesLeft_)));
  return have;
}

std::int64_t FrameReader::passOver(std::int64_t size) {
  if (bytesLeft_) {  // a regular file: moved over, not read
    // lseek would happily move beyond the end of a file, so the step is limited to the bytes left
    // and a short file shows up as a short return value.
    const std::int64_t step = std::min(size, *bytesLeft_);
    if (::lseek(file_->fd(), static_cast<off_t>(step), SEEK_CUR) < 0)
      throw ToolError(withSystemError("cannot read " + name_, errno));
    *bytesLeft_ -= step;
    return step;
  }
  std::vector<std::uint8_t> block(std::size_t{1} << 16);
  std::int64_t done = 0;
  while (done < size) {
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(size - done, std::ssize(block)));
    const std::size_t got = readUpTo(block.data(), want);
    done += static_cast<std::int64_t>(got);
    if (got < want) break;
  }
  return done;
}

void FrameReader::skip(std::int32_t count) {
  if (count == 0) return;
  // With 480 rows, a stride of 1300 and rows of 1280 bytes, the pitch is 624000, frameBytes() is
  // 623980 and the padding is 20.
  const std::int64_t pitch = static_cast<std::int64_t>(geometry_.height) * geometry_.stride;
  const std::int64_t padding = geometry_.stride - geometry_.rowBytes;
  if (padBeforeNext_) passOver(padding);
  // The last frame passed over needs no padding after it.
  const std::int64_t wanted = (count - 1) * pitch + geometry_.frameBytes();
  const std::int64_t passed = passOver(wanted);
  if (passed < wanted) {
    // The first frame needs only frameBytes(), each further one a whole pitch; the division drops
    // an incomplete last frame.
    const std::int64_t whole =
        passed >= geometry_.frameBytes() ? 1 + (passed - geometry_.frameBytes()) / pitch : 0;
    throw ToolError("--skip " + std::to_string(count) + " passes over more frames than " + name_ +
                    " holds (" + frames(whole) + " of " + geometry_.describe() + ")");
  }
  frameNumber_ += count;
  padBeforeNext_ = true;
}

std::optional<std::int64_t> FrameReader::framesLeft() const {
  if (!bytesLeft_) return std::nullopt;
  std::int64_t left = *bytesLeft_;
  // The pending padding is not part of any frame to come, and it may be cut short at the end of
  // the file, hence the min.
  if (padBeforeNext_) left -= std::min(left, std::int64_t{geometry_.stride - geometry_.rowBytes});
  const std::int64_t pitch = static_cast<std::int64_t>(geometry_.height) * geometry_.stride;
  return left >= geometry_.frameBytes() ? 1 + (left - geometry_.frameBytes()) / pitch : 0;
}

bool FrameReader::next(Buffer& frame) {
  // Padding is passed over only when another frame is asked for, so a missing pad after the last
  // frame is no error and a stream is not read beyond the frame taken.
  if (padBeforeNext_) passOver(geometry_.stride - geometry_.rowBytes);
  padBeforeNext_ = false;
  const auto size = static_cast<std::size_t>(geometry_.frameBytes());
  if (frame.size() != size) frame = Buffer(size);
  const std::size_t got = readUpTo(frame.data(), size);
  if (got == 0) return false;
  // Counted before the size check so that the error below names the frame that is cut short.
  ++frameNumber_;
  if (got < size)
    throw ToolError(name_ + " ends inside frame " + std::to_string(frameNumber_) + ": it holds " +
                    std::to_string(got) + " of the frame's " + std::to_string(size) + " bytes");
  padBeforeNext_ = true;
  return true;
}

}  // namespace pxlconvert
