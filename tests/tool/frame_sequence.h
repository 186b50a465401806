// Frames stored back to back as a camera dump holds them, and what the
// tool's raw video layouts (--raw-out) make of the library's output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library_outputs.h"

namespace tooltest {

struct FrameSequence {
  std::vector<RawFrame> frames;  // random frames of one geometry

  // The frames one after another, each padded to height * stride bytes
  // with 0xAB bytes; the last frame's padding only when `lastPadded`.
  std::vector<std::uint8_t> bytes(bool lastPadded = true) const;
  // The tool's arguments that describe a frame (--format, --width, ...).
  std::vector<std::string> geometryArguments() const;
};

// `count` random frames; stride = row bytes + `padding`.
FrameSequence randomSequence(const std::string& format, std::int32_t width, std::int32_t height,
                             std::int32_t padding, std::int32_t patternType, int count);

// One frame of a raw video layout (gbrp, gray, bgr0, rgb565le) made of the
// library's output of `output` for `frame`, as --raw-out writes it.
std::vector<std::uint8_t> layoutFrame(const RawFrame& frame, const std::string& layout,
                                      const std::string& output, const Parameters& parameters = {});

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b);

}  // namespace tooltest
