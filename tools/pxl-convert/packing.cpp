#include "packing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pxlconvert {
namespace {

struct Yuv {
  double y, u, v;
};

// Studio-range BT.601 from full-range R, G, B.
Yuv yuvOf(const std::uint8_t* rgb) {
  const double r = rgb[0], g = rgb[1], b = rgb[2];
  return {16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0,
          128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0,
          128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0};
}

std::uint8_t toByte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

// One packed YUV row from one scene row. Group g covers pixels
// g * n .. g * n + n - 1 (n = groupPixels); its chroma is the triangle-
// weighted mean of the pixels within n of pixel g * n (weights n - |d|),
// columns beyond the row edge clamped to it.
void packYuvRow(const std::uint8_t* rgb, std::int32_t width, const FormatInfo& info,
                std::vector<Yuv>& scratch, std::uint8_t* out) {
  for (std::int32_t x = 0; x < width; ++x)
    scratch[static_cast<std::size_t>(x)] = yuvOf(rgb + 3 * x);
  const std::int32_t n = info.groupPixels;
  for (std::int32_t first = 0; first < width; first += n) {
    double u = 0, v = 0, weights = 0;
    for (std::int32_t d = 1 - n; d < n; ++d) {
      const std::int32_t x = std::min(width - 1, std::max(0, first + d));
      const double w = n - std::abs(d);
      u += w * scratch[static_cast<std::size_t>(x)].u;
      v += w * scratch[static_cast<std::size_t>(x)].v;
      weights += w;
    }
    std::int32_t pixel = first;
    for (const char* code = info.groupLayout; *code != '\0'; ++code) {
      switch (*code) {
        case 'U':
          *out++ = toByte(u / weights);
          break;
        case 'V':
          *out++ = toByte(v / weights);
          break;
        default:
          *out++ = toByte(scratch[static_cast<std::size_t>(pixel++)].y);
          break;
      }
    }
  }
}

}  // namespace

int bayerSiteChannel(std::int32_t patternType, std::int64_t row, std::int64_t column) {
  const std::int64_t p0 = patternType & 1, p1 = patternType >> 1;
  const bool redRow = (row + p1) % 2 == 0;
  const bool colourSite = (column + p0) % 2 == (redRow ? 1 : 0);
  if (!colourSite) return 1;
  return redRow ? 0 : 2;
}

Buffer packScene(const Buffer& rgb, const FrameGeometry& g) {
  Buffer frame(static_cast<std::size_t>(g.frameBytes()));
  const FormatInfo& info = infoOf(g.format);
  const std::size_t sceneRowBytes = 3 * static_cast<std::size_t>(g.width);
  std::vector<Yuv> scratch(static_cast<std::size_t>(g.width));

  for (std::int32_t y = 0; y < g.height; ++y) {
    const std::uint8_t* in = rgb.data() + static_cast<std::size_t>(y) * sceneRowBytes;
    // Row offsets in 64-bit arithmetic.
    std::uint8_t* out = frame.data() + static_cast<std::int64_t>(y) * g.stride;
    switch (g.format) {
      case Format::rgb24:
        std::memcpy(out, in, sceneRowBytes);
        break;
      case Format::bayer:
        for (std::int32_t x = 0; x < g.width; ++x)
          out[x] = in[3 * x + bayerSiteChannel(g.patternType, y, x)];
        break;
      default:
        packYuvRow(in, g.width, info, scratch, out);
        break;
    }
  }
  return frame;
}

}  // namespace pxlconvert
