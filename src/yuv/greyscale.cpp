// Greyscale from packed YUV (luma through the studio-range table) and from
// RGB24 (caller-weighted sum in double precision). The rows run in the
// kernels chosen for the call (yuv/kernels).
#include <cstdint>

#include "frame/checks.h"
#include "frame/float_environment.h"
#include "frame/rows.h"
#include "pxl/yuv.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/luma_arithmetic.h"
#include "yuv/luma_table.h"
#include "yuv/pixel_counts.h"

namespace {

using pxl::Status;
using pxl::frame::checkGeometry;
using pxl::frame::rowAt;
using pxl::yuv::kernels::KernelTable;

// Runs `convertRow(sourceRow, destinationRow)` over every row.
template <typename RowFunction>
void forEachRow(std::int32_t height, const std::uint8_t* src, std::int32_t srcStride,
                std::uint8_t* dst, std::int32_t dstStride, RowFunction convertRow) {
  for (std::int32_t r = 0; r < height; ++r)
    convertRow(rowAt(src, r, srcStride), rowAt(dst, r, dstStride));
}

// The SIMD kernels' luma arithmetic gives every table entry that does not
// depend on the runtime, and rounds the half up: the call's table equals it
// exactly when the runtime rounded the half entry to 146.
constexpr bool arithmeticIsTheFixedEntries() noexcept {
  for (int i = 0; i < 256; ++i)
    if (i != pxl::yuv::kLumaHalfEntry &&
        pxl::yuv::kernels::lumaByArithmetic(i) != pxl::yuv::studioLuma(i, 0))
      return false;
  return pxl::yuv::kernels::lumaByArithmetic(pxl::yuv::kLumaHalfEntry) == 146;
}
static_assert(arithmeticIsTheFixedEntries());

bool tableIsTheArithmetic(const pxl::yuv::LumaTable& table) noexcept {
  return table[pxl::yuv::kLumaHalfEntry] ==
         pxl::yuv::kernels::lumaByArithmetic(pxl::yuv::kLumaHalfEntry);
}

// The YUV formats: checks the geometry against the format's pixels per
// row, builds the luma table, then converts every row with the chosen
// table's luma kernel `Member`. The SIMD kernels compute the table's
// entries; where the call's table differs from that arithmetic (a runtime
// rounding the half down) the scalar kernels look the entries up instead.
Status convertLumaRows(pxl::yuv::kernels::LumaRow KernelTable::*member, std::int32_t width,
                       std::int32_t height, const std::uint8_t* src, std::int32_t srcStride,
                       std::uint8_t* dst, std::int32_t dstStride, std::int32_t pixelsPerRow) {
  if (const Status s = checkGeometry(width, height, srcStride, dstStride, pixelsPerRow);
      s != statusOk)
    return s;
  const pxl::yuv::LumaTable table = pxl::yuv::buildLumaTable();
  const KernelTable& kernels = tableIsTheArithmetic(table)
                                   ? pxl::yuv::kernels::kernelsForThisCall()
                                   : pxl::yuv::kernels::scalarKernels;
  const pxl::yuv::kernels::LumaRow row = kernels.*member;
  forEachRow(height, src, srcStride, dst, dstStride,
             [&](const std::uint8_t* s, std::uint8_t* d) { row(s, width, d, table); });
  return statusOk;
}

// RGB24: checks, the weights' fixed-point form, then every row with the
// chosen weighted kernel.
Status convertWeightedRows(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                           std::int32_t srcStride, double redWeight, double greenWeight,
                           double blueWeight, std::uint8_t* dst, std::int32_t dstStride) {
  if (const Status s =
          checkGeometry(width, height, srcStride, dstStride, pxl::yuv::threeBytePixels(width));
      s != statusOk)
    return s;
  const pxl::yuv::kernels::GreyWeights weights =
      pxl::yuv::kernels::makeGreyWeights(redWeight, greenWeight, blueWeight);
  const pxl::yuv::kernels::WeightedRow row =
      pxl::yuv::kernels::kernelsForThisCall().rgb24ToGreyscale;
  forEachRow(height, src, srcStride, dst, dstStride,
             [&](const std::uint8_t* s, std::uint8_t* d) { row(s, width, d, weights); });
  return statusOk;
}

}  // namespace

// The RGB24 export runs in the default floating-point environment
// (frame/float_environment.h): its weighted sums are computed in doubles.
// The YUV exports compute no doubles: their table is integers and the one
// constant 145.5 handed to rt_round, which rounds it as the runtime does.
extern "C" {

PXL_API uint32_t pxl_convertUYVYToGreyscale(int32_t width, int32_t height,
                                            const uint8_t* src, int32_t srcStride,
                                            uint8_t* dst, int32_t dstStride) {
  return convertLumaRows(&KernelTable::uyvyToGreyscale, width, height, src, srcStride, dst,
                         dstStride, pxl::yuv::uyvyPixels(width));
}

PXL_API uint32_t pxl_convertUYYVYYToGreyscale(int32_t width, int32_t height,
                                              const uint8_t* src, int32_t srcStride,
                                              uint8_t* dst, int32_t dstStride) {
  return convertLumaRows(&KernelTable::uyyvyyToGreyscale, width, height, src, srcStride, dst,
                         dstStride, pxl::yuv::uyyvyyLumaPixels(width));
}

PXL_API uint32_t pxl_convertUYVToGreyscale(int32_t width, int32_t height,
                                           const uint8_t* src, int32_t srcStride,
                                           uint8_t* dst, int32_t dstStride) {
  return convertLumaRows(&KernelTable::uyvToGreyscale, width, height, src, srcStride, dst,
                         dstStride, pxl::yuv::threeBytePixels(width));
}

PXL_API uint32_t pxl_convertRGB24ToGreyscale(int32_t width, int32_t height,
                                             const uint8_t* src, int32_t srcStride,
                                             double redWeight, double greenWeight,
                                             double blueWeight, uint8_t* dst,
                                             int32_t dstStride) {
  return pxl::frame::inDefaultFloatingPoint(&convertWeightedRows, width, height, src, srcStride,
                                            redWeight, greenWeight, blueWeight, dst, dstStride);
}

}  // extern "C"
