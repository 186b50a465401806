// What the library itself produces for a raw frame: the exports called
// directly, their output laid out as the tool's --raw files are (rows
// without padding, planes one after another), and the pictures a PNG of
// that output must hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tooltest {

struct RawFrame {
  std::string format;      // uyvy, uyyvyy, uyv, rgb24, bayer
  std::int32_t width = 0;  // pixels
  std::int32_t height = 0;
  std::int32_t stride = 0;  // bytes
  std::int32_t patternType = 0;
  std::vector<std::uint8_t> bytes;  // (height - 1) * stride + row bytes

  std::int32_t rowBytes() const;
};

// A frame of random bytes; stride = row bytes + `padding`.
RawFrame randomFrame(const std::string& format, std::int32_t width, std::int32_t height,
                     std::int32_t padding, std::int32_t patternType = 0);

struct Parameters {
  std::array<double, 3> weights{0.299, 0.587, 0.114};
  std::array<double, 3> gains{1.0, 1.0, 1.0};
};

// The output of the whole-frame export of `output` (grey, rgb, rgb565,
// rgb32, rgbi) for `frame`; the export must return statusOk.
std::vector<std::uint8_t> libraryOutput(const RawFrame& frame, const std::string& output,
                                        const Parameters& parameters = {});

struct Picture {
  int channels = 0;
  std::vector<std::uint8_t> pixels;
};

// The pictures of an output: one, or for rgbi the colour picture and the
// intensity plane. RGB565 fields are widened by repeating their top bits.
std::vector<Picture> picturesOf(const std::string& output, const std::vector<std::uint8_t>& bytes,
                                std::int32_t width, std::int32_t height);

// Every typed Bayer export's hook name, for vetoing all accelerated paths.
std::vector<std::string> typedExportNames();

}  // namespace tooltest
