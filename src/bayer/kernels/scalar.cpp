// The plain scalar row kernels: the reference every SIMD variant is tested
// against, and the row operations of the portable paths. Written straight
// from the rules, one pixel at a time, for every width from 1.
#include <cstddef>
#include <cstdint>

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/pair.h"
#include "bayer/kernels/table_of.h"
#include "bayer/model.h"

namespace pxl::bayer::kernels {

namespace {

template <Pair P>
std::uint32_t pairedOrPlain(Row row, std::int32_t width, std::int32_t i, Pair which) {
  if (P == which) return mean(row[i], (row + width)[i]);  // no 32-bit width + i
  return row[i];
}

// The blended green of a row. The pointers are copied: a byte store may
// alias the caller's GreenRows, which would keep the loops from being
// vectorised.
struct BlendedGreen {
  explicit BlendedGreen(const GreenRows& g) : outerA(g.outerA), outerB(g.outerB), middle(g.middle) {}
  std::uint32_t operator[](std::int32_t i) const {
    return mean(middle[i], mean(outerA[i], outerB[i]));
  }
  Row outerA, outerB, middle;
};

struct Scalar {
  static void splitMosaicRow(std::uint8_t* evenDst, std::uint8_t* oddDst, Row src,
                             std::int32_t width) {
    horizontalPass(src, width, evenDst, oddDst);
  }

  static void blendGreenRowsToScratch(Row outerA, Row outerB, Row middle, std::uint8_t* dst,
                                      std::int32_t width) {
    for (std::int32_t i = 0; i < width; ++i)
      dst[i] = mean(middle[i], mean(outerA[i], outerB[i]));
  }

  static void blendGreenRows(Row first, Row middle, Row third, std::uint8_t* out,
                             std::int32_t width) {
    blendGreenRowsToScratch(first, third, middle, out, width);
  }

  static void averageRows(Row a, Row b, std::uint8_t* out, std::int32_t width) {
    for (std::int32_t i = 0; i < width; ++i) out[i] = mean(a[i], b[i]);
  }

  // first is blue (or the blue pair), third is red, except for Pair::Red,
  // where first is the red pair and third is blue.
  template <Pair P>
  static void greyscale(Row first, const GreenRows& green, Row third, std::uint8_t* dst,
                        std::int32_t width, std::uint32_t wr, std::uint32_t wg,
                        std::uint32_t wb) {
    const Row blueRow = P == Pair::Red ? third : first;
    const Row redRow = P == Pair::Red ? first : third;
    const BlendedGreen g(green);
    for (std::int32_t i = 0; i < width; ++i) {
      const std::uint32_t b = pairedOrPlain<P>(blueRow, width, i, Pair::Blue);
      const std::uint32_t r = pairedOrPlain<P>(redRow, width, i, Pair::Red);
      dst[i] = static_cast<std::uint8_t>((wr * r + wg * g[i] + wb * b) >> 8);
    }
  }

  template <Pair P>
  static void packRGB16(Row red, const GreenRows& green, Row blue, std::uint8_t* out,
                        std::int32_t width) {
    const BlendedGreen g(green);
    for (std::int32_t i = 0; i < width; ++i) {
      const std::uint32_t r = pairedOrPlain<P>(red, width, i, Pair::Red);
      const std::uint32_t b = pairedOrPlain<P>(blue, width, i, Pair::Blue);
      const std::uint32_t pel = ((r & 0xF8u) << 8) | ((g[i] & 0xFCu) << 3) | (b >> 3);
      std::uint8_t* const o = out + 2 * static_cast<std::ptrdiff_t>(i);  // 64-bit
      o[0] = static_cast<std::uint8_t>(pel);
      o[1] = static_cast<std::uint8_t>(pel >> 8);
    }
  }

  template <Pair P>
  static void packRGB32(Row red, const GreenRows& green, Row blue, std::uint8_t* out,
                        std::int32_t width) {
    const BlendedGreen g(green);
    for (std::int32_t i = 0; i < width; ++i) {
      std::uint8_t* const o = out + 4 * static_cast<std::ptrdiff_t>(i);  // 64-bit
      o[0] = static_cast<std::uint8_t>(pairedOrPlain<P>(blue, width, i, Pair::Blue));
      o[1] = static_cast<std::uint8_t>(g[i]);
      o[2] = static_cast<std::uint8_t>(pairedOrPlain<P>(red, width, i, Pair::Red));
      o[3] = 0;
    }
  }
};

}  // namespace

const KernelTable scalarKernels = tableOf<Scalar>();

}  // namespace pxl::bayer::kernels
