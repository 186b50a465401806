/*
 * Turns command-line numbers into a complete FrameGeometry or throws a usage error. The checks run
 * in an order that lets each rely on the ones before it: positive sizes, whole pixel groups, row
 * length, stride, then total size. The arithmetic is done in 64 bits and narrowed only after the
 * range check.
 */
#include "frame.h"

#include <limits>

#include "error.h"

namespace pxlconvert {
namespace {

// Every byte offset the library forms within a frame or an output plane
// stays below 2^31; outputs of up to four bytes per pixel too.
constexpr std::int64_t kMaxBytes = std::numeric_limits<std::int32_t>::max();
// The largest bytesPerPixel in the output table, reached by rgb32 and rgbi.
constexpr std::int64_t kMaxOutputBytesPerPixel = 4;

}  // namespace

std::string FrameGeometry::describe() const {
  std::string text =
      std::to_string(width) + "x" + std::to_string(height) + " " + infoOf(format).name;
  if (format == Format::bayer) text += std::string(" ") + patternName(patternType);
  return text + ", stride " + std::to_string(stride);
}

// patternType is stored as given, without a range check.
FrameGeometry describeFrame(Format format, std::int32_t width, std::int32_t height,
                            std::optional<std::int32_t> stride, std::int32_t patternType) {
  const FormatInfo& info = infoOf(format);
  if (width < 1) throw usageError("--width must be at least 1, not " + std::to_string(width));
  if (height < 1) throw usageError("--height must be at least 1, not " + std::to_string(height));
  if (width % info.groupPixels != 0)
    throw usageError("--width " + std::to_string(width) + " is not a multiple of " +
                     std::to_string(info.groupPixels) + " pixels, as " + info.name +
                     " rows are made of groups of " + std::to_string(info.groupPixels) + " pixels");
  // The division is exact after the check above: 1280 uyvy pixels are 640 groups of 4 bytes, so
  // 2560 bytes.
  const std::int64_t rowBytes =
      static_cast<std::int64_t>(width) / info.groupPixels * info.groupBytes;
  if (rowBytes > kMaxBytes)
    throw usageError("--width " + std::to_string(width) + " gives rows of " +
                     std::to_string(rowBytes) + " bytes, more than " + std::to_string(kMaxBytes));
  if (stride && *stride < rowBytes)
    throw usageError("--stride " + std::to_string(*stride) + " is shorter than a row of " +
                     std::to_string(width) + " " + info.name + " pixels (" +
                     std::to_string(rowBytes) + " bytes)");

  FrameGeometry g;
  g.format = format;
  g.width = width;
  g.height = height;
  g.rowBytes = static_cast<std::int32_t>(rowBytes);
  g.stride = stride.value_or(g.rowBytes);
  g.patternType = patternType;
  // The pixel limit is 2147483647 / 4 = 536870911 whatever output is chosen later. The stride
  // counts through frameBytes(), so heavy row padding alone can exceed the limit. describe() in
  // the message needs the fields filled in above.
  if (g.frameBytes() > kMaxBytes || g.pixels() > kMaxBytes / kMaxOutputBytesPerPixel)
    throw usageError("a " + g.describe() +
                     " frame is too large: frames and outputs must stay below " +
                     std::to_string(kMaxBytes) + " bytes");
  return g;
}

}  // namespace pxlconvert
