// Reading a raw frame from a file or from standard input.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "formats.h"

namespace pxlconvert {

// Reads one frame of `geometry` (geometry.frameBytes() bytes) from `path`,
// or from standard input when `path` is "-".
//   - A regular file named by `path` must hold exactly the frame: a file
//     of any other size is an error naming both sizes, found before the
//     frame's memory is taken.
//   - Standard input, a pipe, a FIFO or a device is read up to the end of
//     the frame and not one byte more, so several frames can be taken one
//     after another from one stream; a stream that ends before the frame
//     is complete is an error naming both sizes. The memory grows with the
//     bytes that arrive, so a stream that ends early never takes the
//     memory of the whole declared frame.
Buffer readFrame(const std::string& path, const FrameGeometry& geometry);

// Frames back to back in a file or on standard input ("-"), as a camera
// dump holds them: frame k (from 1) starts at byte (k - 1) * height *
// stride, each frame's last row padded to the stride like the others; the
// padding after the last frame of the input may be missing. The input is
// read with read(2), never past the frames taken, so later bytes of a
// stream stay for the next reader.
class FrameReader {
 public:
  FrameReader(const std::string& path, const FrameGeometry& geometry);
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // "standard input" or "input 'dump.raw'", for messages.
  const std::string& name() const { return name_; }

  // Passes over `count` frames. Throws an error naming the frames the
  // input holds when it ends before the last of them is complete.
  void skip(std::int32_t count);

  // The complete frames still to come, when the input is a regular file;
  // nullopt for a stream.
  std::optional<std::int64_t> framesLeft() const;

  // Reads the next frame into `frame` (geometry.frameBytes() bytes) and
  // returns true; returns false when the input ends before the frame's
  // first byte. An input that ends inside the frame is an error naming the
  // frame's number and the bytes it holds.
  bool next(Buffer& frame);

  // The number of the frame next() read last, counting the frames passed
  // over: 1 for the first frame of the input.
  std::int64_t frameNumber() const { return frameNumber_; }

 private:
  // Reads up to `size` bytes (fewer only at the end of the input).
  std::size_t readUpTo(std::uint8_t* bytes, std::size_t size);
  // Passes over up to `size` bytes; the bytes passed over.
  std::int64_t passOver(std::int64_t size);

  class File;
  std::unique_ptr<File> file_;
  std::string name_;
  FrameGeometry geometry_;
  std::optional<std::int64_t> bytesLeft_;  // a regular file's, from where it is read
  std::int64_t frameNumber_ = 0;
  bool padBeforeNext_ = false;  // the last frame's padding is still to pass over
};

}  // namespace pxlconvert
