// A plain model of pxl/raw.h, written from the header's formulas alone and
// calling no library code: the expected output bytes of a conversion. Slow
// and direct on purpose (one pixel at a time, every rule spelled out).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "pxl/raw.h"

namespace rawmodel {

using Plane = std::vector<std::vector<std::uint32_t>>;  // [row][column]

// Sample k of a packed row, from the bit layouts of pxl/raw.h.
inline std::uint32_t sampleOf(const std::uint8_t* row, std::int32_t k, std::int32_t packing,
                              std::int32_t n) {
  auto byte = [&](std::int64_t i) -> std::uint32_t { return row[i]; };
  switch (packing) {
    case PXLRAW_PACKING_8BIT: return byte(k);
    case PXLRAW_PACKING_16LE: {
      const std::uint32_t word = byte(2 * k) | (byte(2 * k + 1) << 8);
      return word & ((1u << n) - 1u);
    }
    case PXLRAW_PACKING_16LE_MSB: {
      const std::uint32_t word = byte(2 * k) | (byte(2 * k + 1) << 8);
      return word >> (16 - n);
    }
    case PXLRAW_PACKING_CSI2: {
      const int group = n == 12 ? 2 : 4;
      const int groupBytes = group * n / 8;
      const std::int64_t start = static_cast<std::int64_t>(k / group) * groupBytes;
      const int i = k % group;
      const std::uint32_t high = byte(start + i);
      // The low-bit field: the bytes after the high bytes, bit by bit.
      const int lowBits = n - 8;
      std::uint32_t low = 0;
      for (int b = 0; b < lowBits; ++b) {
        const int bit = i * lowBits + b;
        low |= ((byte(start + group + bit / 8) >> (bit % 8)) & 1u) << b;
      }
      return (high << lowBits) | low;
    }
    case PXLRAW_PACKING_PFNC: {
      std::uint32_t v = 0;
      for (int b = 0; b < n; ++b) {
        const std::int64_t bit = static_cast<std::int64_t>(k) * n + b;
        v |= ((byte(bit / 8) >> (bit % 8)) & 1u) << b;
      }
      return v;
    }
    default: {  // GIGE12
      const std::int64_t start = static_cast<std::int64_t>(k / 2) * 3;
      if (k % 2 == 0) return (byte(start) << 4) | (byte(start + 1) & 0xFu);
      return (byte(start + 2) << 4) | (byte(start + 1) >> 4);
    }
  }
}

struct Options {
  std::uint32_t black[4] = {0, 0, 0, 0};
  std::uint32_t white = 0;  // 0: the default
  std::uint32_t gain[3] = {4096, 4096, 4096};
  std::uint32_t wr = 77, wg = 150, wb = 29;  // 8.8 weights (defaults)
  bool full16 = false;
};

// Colour of site (r, c): 0 red, 1 green, 2 blue, from the layouts of
// pxl/bayer.h (row 0 / row 1 of each pattern type).
inline int colourAt(std::int32_t pattern, std::int32_t r, std::int32_t c) {
  if (pattern == PXLRAW_MONOCHROME) return 1;
  static const int layout[4][2][2] = {
      {{1, 0}, {2, 1}},  // GRBG
      {{0, 1}, {1, 2}},  // RGGB
      {{2, 1}, {1, 0}},  // BGGR
      {{1, 2}, {0, 1}},  // GBRG
  };
  return layout[pattern][r & 1][c & 1];
}

inline std::uint32_t whiteOf(const Options& o, std::int32_t n) {
  if (o.white != 0) return o.white;
  std::uint32_t largest = 0;
  for (std::uint32_t b : o.black) largest = b > largest ? b : largest;
  return ((1u << n) - 1u) - largest;
}

inline std::uint32_t rm(std::uint32_t a, std::uint32_t b) { return (a + b + 1) >> 1; }

// The result of a conversion as planes of values 0 to W before the output
// scaling: the samples x (one plane), or the demosaiced red, green, blue,
// or the grey.
struct Values {
  Plane planes[3];
  int count = 0;
  std::uint32_t white = 0;
};

inline Values valuesOf(std::int32_t width, std::int32_t height, std::int32_t packing,
                       std::int32_t n, std::int32_t pattern, const std::uint8_t* data,
                       std::int64_t stride, const Options& o, std::int32_t format) {
  const std::uint32_t W = whiteOf(o, n);
  Plane x(height, std::vector<std::uint32_t>(width));
  for (std::int32_t r = 0; r < height; ++r)
    for (std::int32_t c = 0; c < width; ++c) {
      const std::uint32_t v = sampleOf(data + r * stride, c, packing, n);
      const std::uint32_t black = o.black[2 * (r & 1) + (c & 1)];
      const std::uint32_t b = v >= black ? v - black : 0;
      const std::uint32_t g = (b * o.gain[colourAt(pattern, r, c)] + 2048u) >> 12;
      x[r][c] = g < W ? g : W;
    }
  Values out;
  out.white = W;
  if (pattern == PXLRAW_MONOCHROME || format == PXLRAW_FORMAT_SAMPLES16) {
    out.planes[0] = x;
    out.count = 1;
    return out;
  }
  // Horizontal values of each colour k in row r: Hk[r][c], defined for the
  // two colours the row has.
  auto horizontal = [&](std::int32_t r, int k, std::int32_t c) -> std::uint32_t {
    if (colourAt(pattern, r, c) == k) return x[r][c];
    if (width == 1) return x[r][0];
    if (c == 0) return x[r][1];
    if (c == width - 1) return x[r][c - 1];
    return rm(x[r][c - 1], x[r][c + 1]);
  };
  for (int k = 0; k < 3; ++k) out.planes[k].assign(height, std::vector<std::uint32_t>(width));
  for (std::int32_t r = 0; r < height; ++r) {
    // The row's own colour: red or blue, whichever it has.
    int own = 1;
    for (std::int32_t c = 0; c < (width < 2 ? width : 2); ++c)
      if (colourAt(pattern, r, c) != 1) own = colourAt(pattern, r, c);
    if (width == 1 && own == 1) own = colourAt(pattern, r, 1);  // the odd column's colour
    const int missing = 2 - own;
    for (std::int32_t c = 0; c < width; ++c) {
      out.planes[own][r][c] = horizontal(r, own, c);
      std::uint32_t m;
      if (height == 1)
        m = horizontal(0, 1, c);
      else if (r == 0)
        m = horizontal(1, missing, c);
      else if (r == height - 1)
        m = horizontal(height - 2, missing, c);
      else
        m = rm(horizontal(r - 1, missing, c), horizontal(r + 1, missing, c));
      out.planes[missing][r][c] = m;
      std::uint32_t g;
      if (r == 0 || r == height - 1)
        g = horizontal(r, 1, c);
      else
        g = rm(horizontal(r, 1, c), rm(horizontal(r - 1, 1, c), horizontal(r + 1, 1, c)));
      out.planes[1][r][c] = g;
    }
  }
  out.count = 3;
  if (format == PXLRAW_FORMAT_GREY8 || format == PXLRAW_FORMAT_GREY16) {
    Plane grey(height, std::vector<std::uint32_t>(width));
    for (std::int32_t r = 0; r < height; ++r)
      for (std::int32_t c = 0; c < width; ++c) {
        const std::uint32_t y = (o.wr * out.planes[0][r][c] + o.wg * out.planes[1][r][c] +
                                 o.wb * out.planes[2][r][c]) >> 8;
        grey[r][c] = y < W ? y : W;
      }
    out.planes[0] = grey;
    out.count = 1;
  }
  return out;
}

inline std::uint32_t out8(std::uint32_t y, std::uint32_t W) {
  return static_cast<std::uint32_t>((std::uint64_t{y} * 510 + W) / (2 * std::uint64_t{W}));
}
inline std::uint32_t out16(std::uint32_t y, std::uint32_t W, bool full) {
  if (!full) return y;
  return static_cast<std::uint32_t>((std::uint64_t{y} * 131070 + W) / (2 * std::uint64_t{W}));
}

// The bytes of output row r of plane p in `format`: width pels.
inline std::vector<std::uint8_t> outputRow(const Values& v, std::int32_t format, int p,
                                           std::int32_t r, bool full16) {
  std::vector<std::uint8_t> bytes;
  const std::size_t width = v.planes[0][r].size();
  auto put16 = [&](std::uint32_t y) {
    const std::uint16_t u = static_cast<std::uint16_t>(out16(y, v.white, full16));
    std::uint8_t b[2];
    std::memcpy(b, &u, 2);  // the processor's byte order
    bytes.push_back(b[0]);
    bytes.push_back(b[1]);
  };
  auto put8 = [&](std::uint32_t y) { bytes.push_back(static_cast<std::uint8_t>(out8(y, v.white))); };
  for (std::size_t c = 0; c < width; ++c) {
    switch (format) {
      case PXLRAW_FORMAT_SAMPLES16:
      case PXLRAW_FORMAT_GREY16: put16(v.planes[0][r][c]); break;
      case PXLRAW_FORMAT_PLANES16: put16(v.planes[p][r][c]); break;
      case PXLRAW_FORMAT_RGB48:
        for (int k = 0; k < 3; ++k) put16(v.planes[k][r][c]);
        break;
      case PXLRAW_FORMAT_GREY8: put8(v.planes[0][r][c]); break;
      case PXLRAW_FORMAT_PLANES8: put8(v.planes[p][r][c]); break;
      case PXLRAW_FORMAT_RGB24:
        for (int k = 0; k < 3; ++k) put8(v.planes[k][r][c]);
        break;
      case PXLRAW_FORMAT_BGR24:
        for (int k = 2; k >= 0; --k) put8(v.planes[k][r][c]);
        break;
      case PXLRAW_FORMAT_RGBA32:
        for (int k = 0; k < 3; ++k) put8(v.planes[k][r][c]);
        bytes.push_back(255);
        break;
      default:  // BGRA32
        for (int k = 2; k >= 0; --k) put8(v.planes[k][r][c]);
        bytes.push_back(255);
        break;
    }
  }
  return bytes;
}

}  // namespace rawmodel
