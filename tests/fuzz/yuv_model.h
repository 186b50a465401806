// Plain models of the YUV and RGB24 conversions, one pixel at a time,
// written from the rules the public header states.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "pxl/geometry.h"

namespace pxlfuzz::yuv {

enum class Format {
  UYVY = PXL_FORMAT_UYVY,
  UYYVYY = PXL_FORMAT_UYYVYY,
  UYV = PXL_FORMAT_UYV,
  RGB24 = PXL_FORMAT_RGB24
};

// Greyscale pixels per row, which is also the destination-stride minimum
// (pxl/geometry.h's rule, tested with fixed cases of its own).
inline std::int64_t greyPixels(Format f, std::int32_t width) {
  return pxl_rowPixels(static_cast<std::int32_t>(f), width);
}

// Planar pixels written per row.
inline std::int64_t planarPixels(Format f, std::int32_t width) {
  return pxl_planarRowPixels(static_cast<std::int32_t>(f), width);
}

// The studio-range luma table.
inline std::uint8_t lumaTable(int i) {
  const double v = std::round((i - 16) * 1.164);
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline std::uint8_t rgb24Grey(const std::uint8_t* p, double r, double g, double b) {
  const double v = (p[0] * r + p[1] * g) + (p[2] * b + 0.5);
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v);
}

// One greyscale row of `width` source bytes.
inline void greyRow(Format f, const std::uint8_t* s, std::int32_t width, double r, double g,
                    double b, std::vector<std::uint8_t>& out) {
  switch (f) {
    case Format::UYVY:
      for (std::int32_t k = 0; k < width / 2; ++k) out.push_back(lumaTable(s[2 * k + 1]));
      break;
    case Format::UYYVYY:
      for (std::int32_t p = 0; p < width; ++p)
        if (p % 3 != 0) out.push_back(lumaTable(s[p]));
      break;
    case Format::UYV:
      for (std::int32_t i = 0; i < width / 3; ++i) out.push_back(lumaTable(s[3 * i + 1]));
      break;
    case Format::RGB24:
      for (std::int32_t i = 0; i < width / 3; ++i) out.push_back(rgb24Grey(s + 3 * i, r, g, b));
      break;
  }
}

struct Rgb {
  std::uint8_t r, g, b;
};

// The fixed-point matrix for chroma at scale 1 (single samples), 2 (sums of
// two) or 4 (blends whose weights add up to 4).
inline Rgb yuvPixel(int y, int u, int v, int scale) {
  const int i = scale == 1 ? 0 : scale == 2 ? 1 : 2;
  static constexpr int cRV[] = {13074, 6537, 3269}, cGU[] = {-3203, -1602, -801},
                       cGV[] = {-6660, -3330, -1665}, cBU[] = {16531, 8266, 4133};
  const auto clamp = [](int q) { return static_cast<std::uint8_t>(q < 0 ? 0 : q > 255 ? 255 : q); };
  return {clamp((9535 * y + cRV[i] * v - 1821936) >> 13),
          clamp((9535 * y + cGU[i] * u + cGV[i] * v + 1114000) >> 13),
          clamp((9535 * y + cBU[i] * u - 2264432) >> 13)};
}

// One planar row of `width` source bytes, pixel by pixel.
inline std::vector<Rgb> planarRow(Format f, const std::uint8_t* s, std::int32_t width) {
  std::vector<Rgb> out;
  const std::int64_t m = planarPixels(f, width);
  if (f == Format::UYVY && m > 0) {
    const std::int32_t c = width >= 9 ? (width - 5) / 4 : 0;
    out.push_back(yuvPixel(s[1], s[0], width >= 3 ? s[2] : 128, 1));
    for (std::int32_t k = 0; k < c; ++k) {
      out.push_back(yuvPixel(s[4 * k + 3], s[4 * k] + s[4 * k + 4], s[4 * k + 2] + s[4 * k + 6], 2));
      out.push_back(yuvPixel(s[4 * k + 5], s[4 * k + 4], s[4 * k + 6], 1));
    }
    // The rest on single samples: an odd pixel on its own group's U and V,
    // an even one on its own U and its own V when the row holds that byte,
    // else the previous group's V.
    for (std::int64_t n = 2 * c + 1; n < m; ++n) {
      const std::uint8_t y = s[2 * n + 1];
      const std::uint8_t evenV = 2 * n + 2 < width ? s[2 * n + 2] : s[2 * n - 2];
      out.push_back(n % 2 == 1 ? yuvPixel(y, s[2 * n - 2], s[2 * n], 1)
                               : yuvPixel(y, s[2 * n], evenV, 1));
    }
  } else if (f == Format::UYYVYY) {
    static constexpr int kLuma[] = {1, 2, 4, 5};
    for (std::int64_t k = 0; k < width / 6; ++k) {
      const std::uint8_t* g = s + 6 * k;
      for (int j = 0; j < 4; ++j) {
        const std::uint8_t y = g[kLuma[j]];
        if (j > 0 && 6 * k + 9 < width)
          out.push_back(yuvPixel(y, (4 - j) * g[0] + j * g[6], (4 - j) * g[3] + j * g[9], 4));
        else
          out.push_back(yuvPixel(y, g[0], g[3], 1));
      }
    }
  } else if (f == Format::UYV) {
    for (std::int64_t i = 0; i < m; ++i) out.push_back(yuvPixel(s[3 * i + 1], s[3 * i], s[3 * i + 2], 1));
  } else if (f == Format::RGB24) {
    for (std::int64_t i = 0; i < m; ++i) out.push_back({s[3 * i], s[3 * i + 1], s[3 * i + 2]});
  }
  return out;
}

}  // namespace pxlfuzz::yuv
