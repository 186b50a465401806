// The scalar reference rows, written so that a SIMD kernel can finish a
// row with them: each takes the first pixel (or group) still to convert.
// Internal linkage: every kernel file gets its own copy, compiled with its
// own flags.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yuv/kernels/grey_weights.h"
#include "yuv/kernels/kernels.h"
#include "yuv/pixel_counts.h"

namespace pxl::yuv::kernels {
namespace {

// Indices are 64-bit: a group index times its byte count may pass 2^31
// near the largest widths.
using Index = std::ptrdiff_t;

// --- Greyscale -------------------------------------------------------------

void uyvyToGreyscaleFrom(Index k, const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                         const LumaTable& table) noexcept {
  const Index pixels = uyvyPixels(width);
  for (; k < pixels; ++k) d[k] = table[s[2 * k + 1]];
}

// From three-byte unit `g` on (pixels 2g and 2g + 1).
void uyyvyyToGreyscaleFrom(Index g, const std::uint8_t* s, std::int32_t width,
                           std::uint8_t* d, const LumaTable& table) noexcept {
  const Index wholeUnits = width / 3;
  for (; g < wholeUnits; ++g) {
    d[2 * g] = table[s[3 * g + 1]];
    d[2 * g + 1] = table[s[3 * g + 2]];
  }
  if (width % 3 == 2) d[2 * wholeUnits] = table[s[3 * wholeUnits + 1]];
}

void uyvToGreyscaleFrom(Index i, const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                        const LumaTable& table) noexcept {
  const Index pixels = threeBytePixels(width);
  for (; i < pixels; ++i) d[i] = table[s[3 * i + 1]];
}

void rgb24ToGreyscaleFrom(Index i, const std::uint8_t* s, std::int32_t width, std::uint8_t* d,
                          const GreyWeights& w) noexcept {
  const Index pixels = threeBytePixels(width);
  for (; i < pixels; ++i) d[i] = weightedPixel(s + 3 * i, w);
}

// --- Planes ----------------------------------------------------------------

// UYVY pixel 0 on group 0's chroma; group 0's V lies at byte 2, outside a
// row of width 2.
void uyvyFirstPixel(const std::uint8_t* s, std::int32_t width, const PixelConverter& px,
                    PlaneRows out) noexcept {
  const std::int32_t firstV = width >= 3 ? s[2] : 128;
  px.store(out.red, out.green, out.blue, 0, s[1], s[0], firstV, px.matrix().single);
}

// UYVY: pixel 0, then interpolated pairs from pair k on, then the at most
// three remaining pixels. Pixel 0 is written only when k is 0.
void uyvyToPlanesFrom(Index k, const std::uint8_t* s, std::int32_t width,
                      const PixelConverter& converter, PlaneRows out) noexcept {
  const Index pixels = uyvyPixels(width);
  if (pixels == 0) return;
  const PixelConverter px = converter;  // a local: plane stores cannot alias it
  const ColourMatrix& m = px.matrix();
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;

  if (k == 0) uyvyFirstPixel(s, width, px, out);

  // Interpolated pairs run while the group after next starts within the row.
  const Index pairs = width >= 9 ? (Index{width} - 5) / 4 : 0;
  for (; k < pairs; ++k) {
    const std::uint8_t* group = s + 4 * k;
    const std::int32_t nextU = group[4];
    const std::int32_t nextV = group[6];
    px.store(r, g, b, 2 * k + 1, group[3], group[0] + nextU, group[2] + nextV, m.pair);
    px.store(r, g, b, 2 * k + 2, group[5], nextU, nextV, m.single);
  }

  // At most three pixels remain, each on single samples. Odd n: its own
  // group's U and V (bytes 2n - 2 and 2n). Even n: its own U (byte 2n) and
  // its own V (byte 2n + 2) when the row holds it, else the previous
  // group's V (byte 2n - 2).
  for (Index n = 2 * pairs + 1; n < pixels; ++n) {
    const bool odd = (n & 1) != 0;
    const std::int32_t u = odd ? s[2 * n - 2] : s[2 * n];
    const std::int32_t v = odd ? s[2 * n] : 2 * n + 2 < width ? s[2 * n + 2] : s[2 * n - 2];
    px.store(r, g, b, n, s[2 * n + 1], u, v, m.single);
  }
}

// UYYVYY: blended groups from group k on, then the last group when it
// has no next group to blend toward.
void uyyvyyToPlanesFrom(Index k, const std::uint8_t* s, std::int32_t width,
                        const PixelConverter& converter, PlaneRows out) noexcept {
  const Index groups = width / 6;
  if (groups == 0) return;
  const PixelConverter px = converter;
  const ColourMatrix& m = px.matrix();
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;

  // Every group but the last blends toward the next; the last does too when
  // the row holds the next group's U and V (width mod 6 >= 4).
  const Index blended = groups - 1 + (width % 6 >= 4 ? 1 : 0);
  for (; k < blended; ++k) {
    const std::uint8_t* group = s + 6 * k;
    const std::int32_t u = group[0];
    const std::int32_t v = group[3];
    const std::int32_t nextU = group[6];
    const std::int32_t nextV = group[9];
    const Index n = 4 * k;
    px.store(r, g, b, n, group[1], u, v, m.single);
    px.store(r, g, b, n + 1, group[2], 3 * u + nextU, 3 * v + nextV, m.quad);
    px.store(r, g, b, n + 2, group[4], 2 * (u + nextU), 2 * (v + nextV), m.quad);
    px.store(r, g, b, n + 3, group[5], u + 3 * nextU, v + 3 * nextV, m.quad);
  }
  if (blended < groups) {
    const std::uint8_t* group = s + 6 * blended;
    const std::int32_t u = group[0];
    const std::int32_t v = group[3];
    const Index n = 4 * blended;
    px.store(r, g, b, n, group[1], u, v, m.single);
    px.store(r, g, b, n + 1, group[2], u, v, m.single);
    px.store(r, g, b, n + 2, group[4], u, v, m.single);
    px.store(r, g, b, n + 3, group[5], u, v, m.single);
  }
}

void uyvToPlanesFrom(Index i, const std::uint8_t* s, std::int32_t width,
                     const PixelConverter& converter, PlaneRows out) noexcept {
  const Index pixels = threeBytePixels(width);
  const PixelConverter px = converter;
  const ColourMatrix& m = px.matrix();
  for (; i < pixels; ++i)
    px.store(out.red, out.green, out.blue, i, s[3 * i + 1], s[3 * i], s[3 * i + 2], m.single);
}

void rgb24ToPlanesFrom(Index i, const std::uint8_t* s, std::int32_t width,
                       PlaneRows out) noexcept {
  const Index pixels = threeBytePixels(width);
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;
  for (; i < pixels; ++i) {
    r[i] = s[3 * i];
    g[i] = s[3 * i + 1];
    b[i] = s[3 * i + 2];
  }
}

}  // namespace
}  // namespace pxl::yuv::kernels
