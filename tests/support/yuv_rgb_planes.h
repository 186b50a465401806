// Shared by the planar RGB tests: the four exports with their pixel counts
// and stride minimums, canary-filled destination planes, and the pixel
// formula written out with the coefficients of the colour matrix's table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "canary.h"
#include "pxl/pxl.h"

namespace pxltest::yuvrgb {

using PlanarFn = uint32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, uint8_t*,
                              uint8_t*, int32_t);

enum class Source { UYVY, UYYVYY, UYV, RGB24 };

struct PlanarFormat {
  const char* name;
  Source source;
  PlanarFn convert;
};

inline const PlanarFormat kPlanarFormats[] = {
    {"UYVY", Source::UYVY, pxl_convertUYVYToRGB},
    {"UYYVYY", Source::UYYVYY, pxl_convertUYYVYYToRGB},
    {"UYV", Source::UYV, pxl_convertUYVToRGB},
    {"RGB24", Source::RGB24, pxl_convertRGB24ToRGB},
};

// Bytes written per plane row.
inline int32_t pixelsPerRow(Source s, int32_t width) {
  switch (s) {
    case Source::UYVY: return width / 2;
    case Source::UYYVYY: return 4 * (width / 6);
    default: return width / 3;
  }
}

// Smallest accepted dstStride; floor(2 * width / 3) in 64 bits.
inline int64_t minimumDstStride(Source s, int32_t width) {
  if (s == Source::UYYVYY) return 2 * int64_t{width} / 3;
  return pixelsPerRow(s, width);
}

// Three planes sharing one stride, each filled with its own canary.
struct Planes {
  Planes(int32_t height, int64_t stride, int64_t written)
      : red(height, stride, written, 0xA5), green(height, stride, written, 0x5A),
        blue(height, stride, written, 0xC3), stride_(stride) {}

  uint32_t run(PlanarFn convert, int32_t width, int32_t height, const uint8_t* src,
               int32_t srcStride, int32_t dstStride) {
    return convert(width, height, src, srcStride, red.data(), green.data(), blue.data(),
                   dstStride);
  }
  CanaryImage& plane(int p) { return p == 0 ? red : p == 1 ? green : blue; }

  // Every byte beyond the written part of each row and after the last row
  // holds its canary. (With stride 0 nothing may be written at all.)
  ::testing::AssertionResult untouchedOutside() const {
    if (stride_ == 0) return untouched();
    for (const CanaryImage* p : {&red, &green, &blue})
      if (auto r = p->untouchedOutside(); !r) return r;
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult untouched() const {
    for (const CanaryImage* p : {&red, &green, &blue})
      if (auto r = p->untouched(); !r) return r;
    return ::testing::AssertionSuccess();
  }

  CanaryImage red, green, blue;

 private:
  int64_t stride_;
};

// One output pixel, red, green, blue.
using Rgb = std::array<uint8_t, 3>;

// The fixed-point formula with the published integers: single chroma
// samples at scale 1, sums of two at scale 2, weighted sums of weight 4 at
// scale 4.
inline Rgb formulaPixel(int y, int u, int v, int scale) {
  struct Coefficients { int redV, greenU, greenV, blueU; };
  const Coefficients c = scale == 1   ? Coefficients{13074, -3203, -6660, 16531}
                         : scale == 2 ? Coefficients{6537, -1602, -3330, 8266}
                                      : Coefficients{3269, -801, -1665, 4133};
  const auto channel = [](int sum) {
    const int q = sum >> 13;  // arithmetic shift: rounds toward minus infinity
    return static_cast<uint8_t>(std::clamp(q, 0, 255));
  };
  const int luma = 9535 * y;
  return {channel(luma + c.redV * v - 1821936),
          channel(luma + c.greenU * u + c.greenV * v + 1114000),
          channel(luma + c.blueU * u - 2264432)};
}

// Row r of the three planes as pixels.
inline std::vector<Rgb> planeRow(Planes& planes, int32_t r, int32_t pixels) {
  std::vector<Rgb> out(static_cast<size_t>(pixels));
  for (int32_t n = 0; n < pixels; ++n)
    out[static_cast<size_t>(n)] = {planes.red.row(r)[n], planes.green.row(r)[n],
                                   planes.blue.row(r)[n]};
  return out;
}

}  // namespace pxltest::yuvrgb
