/*
 * Builds the raw video input that tests feed to the tool and the bytes they expect back. A
 * sequence is drawn at random with one geometry, joined into a single stream and described as
 * command-line arguments, while the library's output for each frame is rearranged into the byte
 * order of a video layout. The two + operators let argument lists and byte vectors be joined
 * within an expression.
 */
#include "frame_sequence.h"

#include <stdexcept>

namespace tooltest {

std::vector<std::uint8_t> FrameSequence::bytes(bool lastPadded) const {
  std::vector<std::uint8_t> stream;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const RawFrame& f = frames[k];
    stream.insert(stream.end(), f.bytes.begin(), f.bytes.end());
    // A frame's own bytes stop after the last row's pixels: a 10x5 bayer frame of stride 16 holds
    // 4 * 16 + 10 = 74 bytes, and 6 more make it 80.
    if (k + 1 < frames.size() || lastPadded)
      stream.insert(stream.end(), static_cast<std::size_t>(f.stride - f.rowBytes()), 0xAB);
  }
  return stream;
}

std::vector<std::string> FrameSequence::geometryArguments() const {
  static const char* const kPatterns[] = {"grbg", "rggb", "bggr", "gbrg"};
  // The first frame speaks for the whole sequence; at() throws when there is none.
  const RawFrame& f = frames.at(0);
  std::vector<std::string> args{"--format", f.format,
                                "--width",  std::to_string(f.width),
                                "--height", std::to_string(f.height),
                                "--stride", std::to_string(f.stride)};
  // patternType indexes the table, so it must be 0 to 3.
  if (f.format == "bayer") args = args + std::vector<std::string>{"--pattern", kPatterns[f.patternType]};
  return args;
}

FrameSequence randomSequence(const std::string& format, std::int32_t width, std::int32_t height,
                             std::int32_t padding, std::int32_t patternType, int count) {
  FrameSequence s;
  for (int k = 0; k < count; ++k) s.frames.push_back(randomFrame(format, width, height, padding, patternType));
  return s;
}

std::vector<std::uint8_t> layoutFrame(const RawFrame& frame, const std::string& layout,
                                      const std::string& output, const Parameters& parameters) {
  const std::vector<std::uint8_t> out = libraryOutput(frame, output, parameters);
  const auto n = static_cast<std::ptrdiff_t>(frame.width) * frame.height;
  const auto plane = [&](std::ptrdiff_t k) {
    return std::vector<std::uint8_t>(out.begin() + k * n, out.begin() + (k + 1) * n);
  };
  // The rgb output holds its planes in the order R, G, B, so G, B, R is 1, 2, 0.
  if (layout == "gbrp") return plane(1) + plane(2) + plane(0);
  // In rgbi the intensity plane follows the three colour planes.
  if (layout == "gray") return plane(output == "rgbi" ? 3 : 0);
  if (layout == "bgr0" || layout == "rgb565le") return out;
  throw std::invalid_argument("no layout " + layout);
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace tooltest
