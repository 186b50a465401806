// A plain model of the demosaic methods, colour matrix and output curves of
// pxl/raw.h, written from the header's formulas and calling no library
// code; it extends model.h (whose samples x and bilinear values it takes).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "model.h"
#include "pxl/raw.h"

namespace rawmodel {

struct Quality {
  std::int32_t demosaic = PXLRAW_DEMOSAIC_BILINEAR;
  std::int32_t matrix[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
  std::int32_t curve = PXLRAW_CURVE_LINEAR;
  double gamma = 2.2;
  const std::uint16_t* table = nullptr;
};

// Row or column i of a frame of n (>= 2) mirrored into it, one reflection
// at a time: -k is k, n - 1 + k is n - 1 - k.
inline std::int32_t reflect(std::int32_t i, std::int32_t n) {
  while (i < 0 || i >= n) i = i < 0 ? -i : 2 * (n - 1) - i;
  return i;
}

inline std::uint32_t estimate(std::int64_t s, std::uint32_t W) {
  const std::int64_t v = static_cast<std::int64_t>(std::floor((static_cast<double>(s) + 8) / 16));
  return static_cast<std::uint32_t>(v < 0 ? 0 : v > W ? W : v);
}

// The gradient-corrected red, green, blue of samples x (h, w >= 2).
inline void gradientPlanes(const Plane& x, std::int32_t pattern, std::uint32_t W, Plane out[3]) {
  const std::int32_t h = static_cast<std::int32_t>(x.size());
  const std::int32_t w = static_cast<std::int32_t>(x[0].size());
  for (int k = 0; k < 3; ++k) out[k].assign(h, std::vector<std::uint32_t>(w));
  for (std::int32_t r = 0; r < h; ++r)
    for (std::int32_t c = 0; c < w; ++c) {
      auto v = [&](int i, int j) -> std::int64_t { return x[reflect(r + i, h)][reflect(c + j, w)]; };
      const std::int64_t n1 = v(-1, 0) + v(1, 0), e1 = v(0, -1) + v(0, 1);
      const std::int64_t n2 = v(-2, 0) + v(2, 0), e2 = v(0, -2) + v(0, 2);
      const std::int64_t d = v(-1, -1) + v(-1, 1) + v(1, -1) + v(1, 1);
      const int here = colourAt(pattern, r, c);
      out[here][r][c] = x[r][c];
      if (here == 1) {
        // The colours of the horizontal and the vertical neighbours.
        const int rowColour = colourAt(pattern, r, c + 1);
        const int columnColour = colourAt(pattern, r + 1, c);
        out[rowColour][r][c] = estimate(10 * v(0, 0) + 8 * e1 - 2 * d - 2 * e2 + n2, W);
        out[columnColour][r][c] = estimate(10 * v(0, 0) + 8 * n1 - 2 * d - 2 * n2 + e2, W);
      } else {
        out[1][r][c] = estimate(8 * v(0, 0) + 4 * (n1 + e1) - 2 * (n2 + e2), W);
        out[2 - here][r][c] = estimate(12 * v(0, 0) + 4 * d - 3 * (n2 + e2), W);
      }
    }
}

// The curve's value of y (0 to W) for an output of full value M.
inline std::uint32_t curveValue(const Quality& q, std::uint32_t y, std::uint32_t W,
                                std::uint32_t M, bool eightBit) {
  if (q.curve == PXLRAW_CURVE_TABLE) {
    const std::uint32_t e = q.table[y];
    return eightBit && e > 255 ? 255 : e;
  }
  const double t = static_cast<double>(y) / static_cast<double>(W);
  double f;
  if (q.curve == PXLRAW_CURVE_SRGB)
    f = t <= 0.0031308 ? 12.92 * t : 1.055 * std::pow(t, 1.0 / 2.4) - 0.055;
  else
    f = std::pow(t, 1.0 / q.gamma);
  double v = std::floor(f * static_cast<double>(M) + 0.5);
  v = v < 0 ? 0 : v > M ? M : v;
  return static_cast<std::uint32_t>(v);
}

inline bool is8Bit(std::int32_t format) { return format >= PXLRAW_FORMAT_GREY8; }

// The values of a conversion with these options, before the output's
// layout; for a curve other than linear they are already output values
// and `white` is set so that outputRow (full16 false) writes them as they
// are: 255 for 8-bit outputs, W (native) for 16-bit ones.
inline Values qualityValuesOf(std::int32_t width, std::int32_t height, std::int32_t packing,
                              std::int32_t n, std::int32_t pattern, const std::uint8_t* data,
                              std::int64_t stride, const Options& o, std::int32_t format,
                              const Quality& q) {
  const bool mosaicColours = pattern != PXLRAW_MONOCHROME && format != PXLRAW_FORMAT_SAMPLES16;
  const bool gradient = mosaicColours && q.demosaic == PXLRAW_DEMOSAIC_GRADIENT && width >= 2 &&
                        height >= 2;
  const bool grey = format == PXLRAW_FORMAT_GREY8 || format == PXLRAW_FORMAT_GREY16;
  Values v;
  if (!mosaicColours) {
    v = valuesOf(width, height, packing, n, pattern, data, stride, o, format);
  } else {
    // The demosaiced colours (the bilinear ones from model.h).
    v = valuesOf(width, height, packing, n, pattern, data, stride, o, PXLRAW_FORMAT_PLANES16);
    if (gradient) {
      const Values x =
          valuesOf(width, height, packing, n, pattern, data, stride, o, PXLRAW_FORMAT_SAMPLES16);
      gradientPlanes(x.planes[0], pattern, v.white, v.planes);
    }
    const std::int64_t W = v.white;
    bool identity = true;
    for (int i = 0; i < 9; ++i) identity &= q.matrix[i] == (i % 4 == 0 ? 4096 : 0);
    if (!identity)
      for (std::int32_t r = 0; r < height; ++r)
        for (std::int32_t c = 0; c < width; ++c) {
          const std::int64_t in[3] = {v.planes[0][r][c], v.planes[1][r][c], v.planes[2][r][c]};
          for (int k = 0; k < 3; ++k) {
            std::int64_t s = 2048;
            for (int j = 0; j < 3; ++j) s += std::int64_t{q.matrix[3 * k + j]} * in[j];
            // Floor division by 4096.
            std::int64_t y = s >= 0 ? s / 4096 : -((-s + 4095) / 4096);
            v.planes[k][r][c] = static_cast<std::uint32_t>(y < 0 ? 0 : y > W ? W : y);
          }
        }
    if (grey) {
      Plane g(height, std::vector<std::uint32_t>(width));
      for (std::int32_t r = 0; r < height; ++r)
        for (std::int32_t c = 0; c < width; ++c) {
          const std::uint32_t y = (o.wr * v.planes[0][r][c] + o.wg * v.planes[1][r][c] +
                                   o.wb * v.planes[2][r][c]) >> 8;
          g[r][c] = y < v.white ? y : v.white;
        }
      v.planes[0] = g;
      v.count = 1;
    }
  }
  if (q.curve != PXLRAW_CURVE_LINEAR && format != PXLRAW_FORMAT_SAMPLES16) {
    const bool eightBit = is8Bit(format);
    const std::uint32_t M = eightBit ? 255 : o.full16 ? 65535 : v.white;
    for (int k = 0; k < v.count; ++k)
      for (auto& row : v.planes[k])
        for (auto& y : row) y = curveValue(q, y, v.white, M, eightBit);
    if (eightBit) v.white = 255;
  }
  return v;
}

}  // namespace rawmodel
