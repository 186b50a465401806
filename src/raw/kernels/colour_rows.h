// Row kernels of the picture-quality stages of pxlraw: the gradient-
// corrected demosaic, the colour matrix and the output curve. Included by
// kernels.h, whose table holds one pointer to each; the general rules of
// kernels.h (widths, exact reads and writes, every variant equal to the
// scalar reference) hold for them too.
#pragma once

#include <cstdint>

namespace pxl::raw::kernels {

// ---- Gradient-corrected demosaic ------------------------------------------

// Index i mirrored into 0 .. n - 1 (n >= 2) without repeating the end
// samples: -k -> k, n - 1 + k -> n - 1 - k, repeated with period
// 2 (n - 1). The parity of i is kept, so a mirrored sample of a mosaic has
// the colour of the one it stands for.
constexpr std::int32_t mirrored(std::int32_t i, std::int32_t n) noexcept {
  // Within the row, or one reflection away (every index of a 5 x 5
  // neighbourhood once n >= 3): no division.
  if (i >= 0 && i < n) return i;
  if (i < 0 && i > -n) return -i;
  if (i >= n && i < 2 * n - 1) return 2 * (n - 1) - i;
  const std::int32_t period = 2 * (n - 1);
  i %= period;
  if (i < 0) i += period;
  return i < n ? i : period - i;
}

// What a mosaic row carries: red or blue besides green, and whether its
// green sites are the even columns.
struct MosaicRowClass {
  bool redRow;
  bool greenFirst;
};

// The five balanced rows around output row r: rows[0] is row r - 2, rows[2]
// row r itself, rows[4] row r + 2, each mirrored into the frame by the
// driver (any two may be the same row), and the white level W that clamps
// every estimate.
struct GradientWindow {
  const std::uint16_t* rows[5];
  std::uint32_t white;
};

// The red, green and blue of every column of row r. With v(i, j) the sample
// i rows below and j columns right of the pixel (i, j from -2 to 2, columns
// mirrored at the row's ends like the rows: column -k is column k and
// column width - 1 + k is column width - 1 - k, repeated for rows of two
// columns; width >= 2), and
//   N1 = v(-1,0) + v(1,0)     E1 = v(0,-1) + v(0,1)
//   N2 = v(-2,0) + v(2,0)     E2 = v(0,-2) + v(0,2)
//   D  = v(-1,-1) + v(-1,1) + v(1,-1) + v(1,1),
// every estimate is clamp((s + 8) >> 4, 0, W), the shift arithmetic (floor),
// of the sum s in 32-bit signed arithmetic:
//   at a red or blue site: its own colour v(0,0);
//     green               s = 8 v(0,0) + 4 (N1 + E1) - 2 (N2 + E2)
//     the other of red and blue
//                         s = 12 v(0,0) + 4 D - 3 (N2 + E2)
//   at a green site: green v(0,0);
//     the row's colour    s = 10 v(0,0) + 8 E1 - 2 D - 2 E2 + N2
//     the column's colour s = 10 v(0,0) + 8 N1 - 2 D - 2 N2 + E2
// (the row's colour is red in a red row, the column's colour the other).
using GradientRow = void (*)(const GradientWindow& window, MosaicRowClass rowClass,
                             std::int32_t width, std::uint16_t* red, std::uint16_t* green,
                             std::uint16_t* blue);

// ---- Colour matrix ----------------------------------------------------------

// A 3 x 3 matrix of Q12 coefficients, row-major (row 0 makes red), each
// within -2^17 to 2^17, and the white level W; fits16 as colourMatrixOf
// sets it.
struct ColourMatrix {
  std::int32_t m[9];
  std::uint32_t white;
  // The coefficients are within -32768 to 32767, W at most 32767, and for
  // every row (sum of |m|) * W + 2048 + 2^27 < 2^31: the SIMD rows then
  // take 16-bit multiply-adds with 32-bit sums.
  bool fits16;
};

// The matrix of `m` and W with fits16 set (once per call).
constexpr ColourMatrix colourMatrixOf(const std::int32_t (&m)[9], std::uint32_t white) noexcept {
  ColourMatrix matrix{{}, white, white <= 32767};
  for (int k = 0; k < 3; ++k) {
    std::int64_t magnitude = 0;
    for (int i = 3 * k; i < 3 * k + 3; ++i) {
      matrix.m[i] = m[i];
      if (m[i] < -32768 || m[i] > 32767) matrix.fits16 = false;
      magnitude += m[i] < 0 ? -std::int64_t{m[i]} : std::int64_t{m[i]};
    }
    if (magnitude * white + 2048 + (std::int64_t{1} << 27) >= (std::int64_t{1} << 31))
      matrix.fits16 = false;
  }
  return matrix;
}

// For every column, from r = red[i], g = green[i], b = blue[i]:
//   outRed[i]   = clamp((m[0] r + m[1] g + m[2] b + 2048) >> 12, 0, W)
//   outGreen[i] = the same with m[3], m[4], m[5]
//   outBlue[i]  = the same with m[6], m[7], m[8]
// in 64-bit signed arithmetic, the shift arithmetic (floor). May run in
// place (each out row the same as its in row).
using MatrixRow = void (*)(const std::uint16_t* red, const std::uint16_t* green,
                           const std::uint16_t* blue, std::uint16_t* outRed,
                           std::uint16_t* outGreen, std::uint16_t* outBlue, std::int32_t width,
                           const ColourMatrix& matrix);

// ---- Output curve -----------------------------------------------------------

// out[i] = table[in[i]]; the table has an entry for every value in the row
// (the driver's have W + 1 entries, the caller's 2^N). May run in place.
using CurveRow = void (*)(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                          const std::uint16_t* table);

// The curve fused into the 8-bit interleaved stores: the bytes of pel i
// are table[r[i]], table[g[i]], table[b[i]] in the format's order (R, G, B;
// B, G, R; with alpha 255 after them for the 4-byte formats), every entry
// the rows read at most 255 (the driver's 8-bit tables are limited).
// One per format, index format - PXLRAW_FORMAT_RGB24 (RGB24, BGR24,
// RGBA32, BGRA32).
using CurvePels8 = void (*)(const std::uint16_t* r, const std::uint16_t* g,
                            const std::uint16_t* b, std::uint8_t* out, std::int32_t width,
                            const std::uint16_t* table);
inline constexpr int kCurvePelsFormats = 4;

// The scalar references (scalar_colour.cpp); every variant's table may
// point at them until it has its own.
void gradientRowScalar(const GradientWindow& window, MosaicRowClass rowClass,
                       std::int32_t width, std::uint16_t* red, std::uint16_t* green,
                       std::uint16_t* blue);
// Columns from .. to - 1 of gradientRowScalar's row (the tails of the
// SIMD rows).
void gradientColumnsScalar(const GradientWindow& window, MosaicRowClass rowClass,
                           std::int32_t width, std::int32_t from, std::int32_t to,
                           std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue);
void matrixRowScalar(const std::uint16_t* red, const std::uint16_t* green,
                     const std::uint16_t* blue, std::uint16_t* outRed, std::uint16_t* outGreen,
                     std::uint16_t* outBlue, std::int32_t width, const ColourMatrix& matrix);
void curveRowScalar(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                    const std::uint16_t* table);
// The table lookups are loads of scattered entries; one scalar loop that
// stores the bytes as it looks them up is as fast as the vector gathers.
void curveRGB24Scalar(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                      std::uint8_t* out, std::int32_t width, const std::uint16_t* table);
void curveBGR24Scalar(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                      std::uint8_t* out, std::int32_t width, const std::uint16_t* table);
void curveRGBA32Scalar(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                       std::uint8_t* out, std::int32_t width, const std::uint16_t* table);
void curveBGRA32Scalar(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                       std::uint8_t* out, std::int32_t width, const std::uint16_t* table);

}  // namespace pxl::raw::kernels
