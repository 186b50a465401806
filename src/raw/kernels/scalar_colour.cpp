// The scalar references of the picture-quality rows (colour_rows.h),
// written straight from their formulas, one pixel at a time.
#include <algorithm>
#include <cstdint>

#include "raw/kernels/colour_rows.h"

namespace pxl::raw::kernels {

namespace {

using U16 = std::uint16_t;

// The sum s counts in sixteenths, so adding 8 rounds to nearest, halves upwards: s = 24 gives 32
// >> 4 = 2. The shift floors negative sums, which the clamp then raises to 0: s = -20 gives -1,
// then 0.
U16 estimate(std::int32_t s, std::int32_t white) noexcept {
  return static_cast<U16>(std::clamp((s + 8) >> 4, 0, white));
}

}  // namespace

void gradientRowScalar(const GradientWindow& window, MosaicRowClass rowClass,
                       std::int32_t width, U16* red, U16* green, U16* blue) {
  gradientColumnsScalar(window, rowClass, width, 0, width, red, green, blue);
}

// Handles columns from up to but not including to, so the SIMD rows can hand over just their
// edges. Columns and outputs are still indexed from the row's start, and width must stay the full
// row's, since mirroring depends on it.
void gradientColumnsScalar(const GradientWindow& window, MosaicRowClass rowClass,
                           std::int32_t width, std::int32_t from, std::int32_t to, U16* red,
                           U16* green, U16* blue) {
  const auto white = static_cast<std::int32_t>(window.white);
  const std::int32_t greenParity = rowClass.greenFirst ? 0 : 1;
  U16* const rowColour = rowClass.redRow ? red : blue;
  U16* const columnColour = rowClass.redRow ? blue : red;
  for (std::int32_t c = from; c < to; ++c) {
    std::int32_t col[5];
    // Only columns are mirrored here; the window must already hold five valid row pointers, the
    // current row at index 2.
    for (int j = 0; j < 5; ++j) col[j] = mirrored(c + j - 2, width);
    const auto v = [&](int i, int j) -> std::int32_t { return window.rows[2 + i][col[2 + j]]; };
    const std::int32_t centre = v(0, 0);
    const std::int32_t n1 = v(-1, 0) + v(1, 0);
    const std::int32_t e1 = v(0, -1) + v(0, 1);
    const std::int32_t n2 = v(-2, 0) + v(2, 0);
    const std::int32_t e2 = v(0, -2) + v(0, 2);
    // The four diagonal neighbours: at a red or blue site they carry the other of the two colours.
    const std::int32_t d = v(-1, -1) + v(-1, 1) + v(1, -1) + v(1, 1);
    if ((c & 1) == greenParity) {
      green[c] = static_cast<U16>(centre);
      // The weights of each estimate add up to 16, here 10 + 8 * 2 - 2 * 4 - 2 * 2 + 2, so a flat
      // area keeps its value.
      rowColour[c] = estimate(10 * centre + 8 * e1 - 2 * d - 2 * e2 + n2, white);
      columnColour[c] = estimate(10 * centre + 8 * n1 - 2 * d - 2 * n2 + e2, white);
    } else {
      rowColour[c] = static_cast<U16>(centre);
      green[c] = estimate(8 * centre + 4 * (n1 + e1) - 2 * (n2 + e2), white);
      columnColour[c] = estimate(12 * centre + 4 * d - 3 * (n2 + e2), white);
    }
  }
}

// Coefficients are in units of 1/4096, and 2048 rounds to nearest: 6144 times a sample of 101 is
// 151.5 units, stored as 152 if white allows.
void matrixRowScalar(const U16* red, const U16* green, const U16* blue, U16* outRed,
                     U16* outGreen, U16* outBlue, std::int32_t width, const ColourMatrix& matrix) {
  const std::int64_t white = matrix.white;
  U16* const out[3] = {outRed, outGreen, outBlue};
  for (std::int32_t c = 0; c < width; ++c) {
    const std::int64_t r = red[c], g = green[c], b = blue[c];
    std::int64_t result[3];
    for (int k = 0; k < 3; ++k) {
      // The 64-bit samples widen each product, so coefficients too large for the 16-bit SIMD path
      // still sum exactly.
      const std::int64_t s = matrix.m[3 * k] * r + matrix.m[3 * k + 1] * g + matrix.m[3 * k + 2] * b;
      result[k] = std::clamp<std::int64_t>((s + 2048) >> 12, 0, white);
    }
    // Stored only after all three results exist, so the outputs may be the input rows themselves.
    for (int k = 0; k < 3; ++k) out[k][c] = static_cast<U16>(result[k]);
  }
}

// There is no range check: table needs an entry for every sample value that can occur in the row.
void curveRowScalar(const U16* in, U16* out, std::int32_t width, const U16* table) {
  for (std::int32_t c = 0; c < width; ++c) out[c] = table[in[c]];
}

namespace {

// Pels of Size bytes, the red byte at First (0 or 2).
template <int Size, int First>
void curvePels8(const U16* r, const U16* g, const U16* b, std::uint8_t* out, std::int32_t width,
                const U16* table) {
  // Swapping the source rows once, outside the loop, gives both byte orders; green stays in the
  // middle.
  const U16* const first = First == 0 ? r : b;
  const U16* const third = First == 0 ? b : r;
  for (std::int32_t c = 0; c < width; ++c, out += Size) {
    // The cast keeps the low eight bits, so entries must already be scaled to 0 .. 255; 256 would
    // store 0.
    out[0] = static_cast<std::uint8_t>(table[first[c]]);
    out[1] = static_cast<std::uint8_t>(table[g[c]]);
    out[2] = static_cast<std::uint8_t>(table[third[c]]);
    if constexpr (Size == 4) out[3] = 255;
  }
}

}  // namespace

void curveRGB24Scalar(const U16* r, const U16* g, const U16* b, std::uint8_t* out,
                      std::int32_t width, const U16* table) {
  curvePels8<3, 0>(r, g, b, out, width, table);
}
void curveBGR24Scalar(const U16* r, const U16* g, const U16* b, std::uint8_t* out,
                      std::int32_t width, const U16* table) {
  curvePels8<3, 2>(r, g, b, out, width, table);
}
void curveRGBA32Scalar(const U16* r, const U16* g, const U16* b, std::uint8_t* out,
                       std::int32_t width, const U16* table) {
  curvePels8<4, 0>(r, g, b, out, width, table);
}
void curveBGRA32Scalar(const U16* r, const U16* g, const U16* b, std::uint8_t* out,
                       std::int32_t width, const U16* table) {
  curvePels8<4, 2>(r, g, b, out, width, table);
}

}  // namespace pxl::raw::kernels
