// A raw frame as the library reads it: geometry and bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats.h"

namespace pxlconvert {

struct FrameGeometry {
  Format format = Format::bayer;
  std::int32_t width = 0;        // pixels
  std::int32_t height = 0;       // rows
  std::int32_t rowBytes = 0;     // bytes of one packed row: the library's `width` for YUV and RGB24
  std::int32_t stride = 0;       // bytes from one row to the next
  std::int32_t patternType = 0;  // Bayer only

  // Bytes from the first byte of row 0 to the last byte of the last row:
  // what a raw file must hold. The last row needs no padding.
  std::int64_t frameBytes() const {
    return static_cast<std::int64_t>(height - 1) * stride + rowBytes;
  }
  std::int64_t pixels() const { return static_cast<std::int64_t>(width) * height; }

  // "640x480 uyvy, stride 1280" for messages.
  std::string describe() const;
};

// Checks a frame description given on the command line and completes it
// (row length, default stride). Throws a usage error naming the problem:
// a width that is not a whole number of groups, a stride shorter than a row,
// a frame too large for 32-bit row offsets.
FrameGeometry describeFrame(Format format, std::int32_t width, std::int32_t height,
                            std::optional<std::int32_t> stride, std::int32_t patternType);

struct Frame {
  FrameGeometry geometry;
  const std::uint8_t* data = nullptr;  // geometry.frameBytes() bytes
};

}  // namespace pxlconvert
