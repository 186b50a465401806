// Row kernels of the picture-quality stages of pxlraw: the gradient-
// corrected demosaic, the colour matrix and the output curve. Included by
// kernels.h, whose table holds one pointer to each; the general rules of
// kernels.h (widths, exact reads and writes, every variant equal to the
// scalar reference) hold for them too.
#pragma once

#include <cstdint>

namespace pxl::raw::kernels {

// ---- Gradient-corrected demosaic ------------------------------------------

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
// within -2^17 to 2^17, and the white level W.
struct ColourMatrix {
  std::int32_t m[9];
  std::uint32_t white;
};

// In place, for every column: (r, g, b) becomes
//   r' = clamp((m[0] r + m[1] g + m[2] b + 2048) >> 12, 0, W)
// and the same with m[3..5] for g', m[6..8] for b', from the values before
// the call, in 64-bit signed arithmetic, the shift arithmetic (floor).
using MatrixRow = void (*)(std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue,
                           std::int32_t width, const ColourMatrix& matrix);

// ---- Output curve -----------------------------------------------------------

// In place: v[i] = table[v[i]]; the table has an entry for every value in
// the row (the driver's tables have W + 1 entries, the caller's 2^N).
using CurveRow = void (*)(std::uint16_t* values, std::int32_t width,
                          const std::uint16_t* table);

// The scalar references (scalar_colour.cpp); every variant's table may
// point at them until it has its own.
void gradientRowScalar(const GradientWindow& window, MosaicRowClass rowClass,
                       std::int32_t width, std::uint16_t* red, std::uint16_t* green,
                       std::uint16_t* blue);
void matrixRowScalar(std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue,
                     std::int32_t width, const ColourMatrix& matrix);
void curveRowScalar(std::uint16_t* values, std::int32_t width, const std::uint16_t* table);

}  // namespace pxl::raw::kernels
