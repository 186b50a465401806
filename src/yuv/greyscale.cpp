// Greyscale from packed YUV (luma through the studio-range table) and from
// RGB24 (caller-weighted sum in double precision).
#include <cstdint>

#include "frame/checks.h"
#include "frame/rows.h"
#include "pxl/yuv.h"
#include "yuv/luma_table.h"
#include "yuv/pixel_counts.h"

namespace {

using pxl::Status;
using pxl::frame::checkGeometry;
using pxl::frame::rowAt;

// Runs `convertRow(sourceRow, destinationRow)` over every row.
template <typename RowFunction>
void forEachRow(std::int32_t height, const std::uint8_t* src, std::int32_t srcStride,
                std::uint8_t* dst, std::int32_t dstStride, RowFunction convertRow) {
  for (std::int32_t r = 0; r < height; ++r)
    convertRow(rowAt(src, r, srcStride), rowAt(dst, r, dstStride));
}

// Checks the geometry against the format's pixels per row, then converts
// every row with `convertRow(sourceRow, destinationRow)`.
template <typename RowFunction>
Status convertRows(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                   std::int32_t srcStride, std::uint8_t* dst, std::int32_t dstStride,
                   std::int32_t pixelsPerRow, RowFunction convertRow) {
  if (const Status s = checkGeometry(width, height, srcStride, dstStride, pixelsPerRow);
      s != statusOk)
    return s;
  forEachRow(height, src, srcStride, dst, dstStride, convertRow);
  return statusOk;
}

// The YUV formats: as convertRows, with the luma table built after the
// checks, on every call, for `convertRow(sourceRow, destinationRow, table)`.
template <typename RowFunction>
Status convertLumaRows(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                       std::int32_t srcStride, std::uint8_t* dst, std::int32_t dstStride,
                       std::int32_t pixelsPerRow, RowFunction convertRow) {
  if (const Status s = checkGeometry(width, height, srcStride, dstStride, pixelsPerRow);
      s != statusOk)
    return s;
  const pxl::yuv::LumaTable table = pxl::yuv::buildLumaTable();
  forEachRow(height, src, srcStride, dst, dstStride,
             [&](const std::uint8_t* s, std::uint8_t* d) { convertRow(s, d, table); });
  return statusOk;
}

// v truncated toward zero, limited to 0..255; NaN gives 0. The comparisons
// come first so the conversion to an integer is always in range.
std::uint8_t saturateWeightedSum(double v) noexcept {
  if (!(v >= 0.0)) return 0;  // negative or NaN
  if (v >= 255.0) return 255;
  return static_cast<std::uint8_t>(v);
}

}  // namespace

extern "C" {

PXL_API uint32_t pxl_convertUYVYToGreyscale(int32_t width, int32_t height,
                                            const uint8_t* src, int32_t srcStride,
                                            uint8_t* dst, int32_t dstStride) {
  const std::int32_t pixels = pxl::yuv::uyvyPixels(width);
  return convertLumaRows(width, height, src, srcStride, dst, dstStride, pixels,
                         [pixels](const std::uint8_t* s, std::uint8_t* d, const auto& table) {
                           for (std::int32_t k = 0; k < pixels; ++k) d[k] = table[s[2 * k + 1]];
                         });
}

PXL_API uint32_t pxl_convertUYYVYYToGreyscale(int32_t width, int32_t height,
                                              const uint8_t* src, int32_t srcStride,
                                              uint8_t* dst, int32_t dstStride) {
  const std::int32_t wholeTriples = width / 3;
  const bool partialLuma = width % 3 == 2;  // a last triple holding one luma byte
  return convertLumaRows(
      width, height, src, srcStride, dst, dstStride, pxl::yuv::uyyvyyLumaPixels(width),
      [=](const std::uint8_t* s, std::uint8_t* d, const auto& table) {
        // Every 3-byte triple (U Y Y or V Y Y) carries two luma bytes.
        for (std::int32_t g = 0; g < wholeTriples; ++g) {
          d[2 * g] = table[s[3 * g + 1]];
          d[2 * g + 1] = table[s[3 * g + 2]];
        }
        if (partialLuma) d[2 * wholeTriples] = table[s[3 * wholeTriples + 1]];
      });
}

PXL_API uint32_t pxl_convertUYVToGreyscale(int32_t width, int32_t height,
                                           const uint8_t* src, int32_t srcStride,
                                           uint8_t* dst, int32_t dstStride) {
  const std::int32_t pixels = pxl::yuv::threeBytePixels(width);
  return convertLumaRows(width, height, src, srcStride, dst, dstStride, pixels,
                         [pixels](const std::uint8_t* s, std::uint8_t* d, const auto& table) {
                           for (std::int32_t i = 0; i < pixels; ++i) d[i] = table[s[3 * i + 1]];
                         });
}

PXL_API uint32_t pxl_convertRGB24ToGreyscale(int32_t width, int32_t height,
                                             const uint8_t* src, int32_t srcStride,
                                             double redWeight, double greenWeight,
                                             double blueWeight, uint8_t* dst,
                                             int32_t dstStride) {
  const std::int32_t pixels = pxl::yuv::threeBytePixels(width);
  return convertRows(width, height, src, srcStride, dst, dstStride, pixels,
                     [=](const std::uint8_t* s, std::uint8_t* d) {
                       for (std::int32_t i = 0; i < pixels; ++i) {
                         // The order of additions is part of the result.
                         const double v = (s[3 * i] * redWeight + s[3 * i + 1] * greenWeight) +
                                          (s[3 * i + 2] * blueWeight + 0.5);
                         d[i] = saturateWeightedSum(v);
                       }
                     });
}

}  // extern "C"
