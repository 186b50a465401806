#include "yuv/planar_rows.h"

#include <cstddef>

#include "yuv/pixel_counts.h"

namespace pxl::yuv {

// Indices are 64-bit: a group index times its byte count may pass 2^31
// near the largest widths.
using Index = std::ptrdiff_t;

void uyvyRowToPlanes(const std::uint8_t* s, std::int32_t width,
                     const PixelConverter& converter, PlaneRows out) noexcept {
  const Index pixels = uyvyPixels(width);
  if (pixels == 0) return;
  const PixelConverter px = converter;  // a local: plane stores cannot alias it
  const ColourMatrix& m = px.matrix();
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;

  // Group 0's V lies at byte 2, outside a row of width 2.
  const std::int32_t firstV = width >= 3 ? s[2] : 128;
  px.store(r, g, b, 0, s[1], s[0], firstV, m.single);

  // Interpolated pairs run while the group after next starts within the row.
  const Index pairs = width >= 9 ? (Index{width} - 5) / 4 : 0;
  for (Index k = 0; k < pairs; ++k) {
    const std::uint8_t* group = s + 4 * k;
    const std::int32_t nextU = group[4];
    const std::int32_t nextV = group[6];
    px.store(r, g, b, 2 * k + 1, group[3], group[0] + nextU, group[2] + nextV, m.pair);
    px.store(r, g, b, 2 * k + 2, group[5], nextU, nextV, m.single);
  }

  // At most three pixels remain. Both read bytes 2n - 2 and 2n: U and V of
  // its own group for odd n, its own U and the previous V for even n.
  for (Index n = 2 * pairs + 1; n < pixels; ++n) {
    const std::int32_t before = s[2 * n - 2];
    const std::int32_t at = s[2 * n];
    const bool odd = (n & 1) != 0;
    px.store(r, g, b, n, s[2 * n + 1], odd ? before : at, odd ? at : before, m.single);
  }
}

void uyyvyyRowToPlanes(const std::uint8_t* s, std::int32_t width,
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
  for (Index k = 0; k < blended; ++k) {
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

void uyvRowToPlanes(const std::uint8_t* s, std::int32_t width,
                    const PixelConverter& converter, PlaneRows out) noexcept {
  const Index pixels = threeBytePixels(width);
  const PixelConverter px = converter;
  const ColourMatrix& m = px.matrix();
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;
  for (Index i = 0; i < pixels; ++i)
    px.store(r, g, b, i, s[3 * i + 1], s[3 * i], s[3 * i + 2], m.single);
}

void splitRGB24Row(const std::uint8_t* s, std::int32_t width, PlaneRows out) noexcept {
  const Index pixels = threeBytePixels(width);
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;
  for (Index i = 0; i < pixels; ++i) {
    r[i] = s[3 * i];
    g[i] = s[3 * i + 1];
    b[i] = s[3 * i + 2];
  }
}

}  // namespace pxl::yuv
