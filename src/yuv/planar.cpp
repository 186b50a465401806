// Packed YUV and RGB24 rows to three planes, red, green and blue.
//
// Every row is computed into three scratch rows by the kernel chosen for
// the call and then copied into the planes, red, green, blue, with the
// runtime's copy; a failing copy ends the call at once. Coefficients and
// the clamp table are rebuilt on each call.
#include <cstdint>

#include "frame/checks.h"
#include "frame/cleanup.h"
#include "frame/rows.h"
#include "pxl/yuv.h"
#include "yuv/colour_matrix.h"
#include "yuv/kernels/kernels.h"
#include "yuv/pixel_counts.h"

namespace {

using pxl::Status;
using pxl::frame::checkGeometry;
using pxl::frame::rowAt;
using pxl::yuv::PlaneRows;
using pxl::yuv::kernels::KernelTable;

// The driver of all four exports: `pixels` bytes per plane row, each source
// row handed to `convertRow(sourceRow, scratchRows)`.
template <typename RowKernel>
Status convertToPlanes(std::int32_t pixels, std::int32_t height, const std::uint8_t* src,
                       std::int32_t srcStride, std::uint8_t* dstR, std::uint8_t* dstG,
                       std::uint8_t* dstB, std::int32_t dstStride, RowKernel convertRow) {
  return pxl::frame::withCleanupList<3>([&](auto& list) -> Status {
    std::uint8_t* scratch[3] = {};
    for (std::uint8_t*& row : scratch)
      if (!list.create(pixels, &row)) return list.status();
    std::uint8_t* const planes[3] = {dstR, dstG, dstB};
    for (std::int32_t r = 0; r < height; ++r) {
      convertRow(rowAt(src, r, srcStride), PlaneRows{scratch[0], scratch[1], scratch[2]});
      for (int p = 0; p < 3; ++p)
        if (!list.ok(rt_copyBytes(pixels, scratch[p], rowAt(planes[p], r, dstStride))))
          return list.status();
    }
    return statusOk;
  });
}

// An argument error leaves through the call's cleanup list like every other
// exit: rt_runCleanups runs with nothing registered and the error stored,
// and the status it leaves is the result.
Status rejectArguments(Status error) {
  return pxl::frame::withCleanupList<3>([error](auto&) -> Status { return error; });
}

// Checks, then builds the matrix and clamp table, chooses the kernels and
// converts every row with the table's kernel `member`.
Status convertYuvToPlanes(pxl::yuv::kernels::PlanesRow KernelTable::*member, std::int32_t pixels, std::int64_t dstMinimum,
                          std::int32_t width, std::int32_t height, const std::uint8_t* src,
                          std::int32_t srcStride, std::uint8_t* dstR, std::uint8_t* dstG,
                          std::uint8_t* dstB, std::int32_t dstStride) {
  if (const Status s = checkGeometry(width, height, srcStride, dstStride, dstMinimum);
      s != statusOk)
    return rejectArguments(s);
  const pxl::yuv::ColourMatrix matrix = pxl::yuv::buildColourMatrix();
  const pxl::yuv::ClampTable clamp = pxl::yuv::buildClampTable();
  const pxl::yuv::PixelConverter converter(matrix, clamp);
  const pxl::yuv::kernels::PlanesRow kernel = pxl::yuv::kernels::kernelsForThisCall().*member;
  return convertToPlanes(pixels, height, src, srcStride, dstR, dstG, dstB, dstStride,
                         [&](const std::uint8_t* row, PlaneRows out) {
                           kernel(row, width, converter, out);
                         });
}

}  // namespace

extern "C" {

PXL_API uint32_t pxl_convertUYVYToRGB(int32_t width, int32_t height, const uint8_t* src,
                                      int32_t srcStride, uint8_t* dstR, uint8_t* dstG,
                                      uint8_t* dstB, int32_t dstStride) {
  const std::int32_t pixels = pxl::yuv::uyvyPixels(width);
  return convertYuvToPlanes(&KernelTable::uyvyToPlanes, pixels, pixels, width, height, src,
                            srcStride, dstR, dstG, dstB, dstStride);
}

PXL_API uint32_t pxl_convertUYYVYYToRGB(int32_t width, int32_t height, const uint8_t* src,
                                        int32_t srcStride, uint8_t* dstR, uint8_t* dstG,
                                        uint8_t* dstB, int32_t dstStride) {
  // The stride minimum counts every luma byte of the row, partial groups
  // included, although only whole groups are converted.
  return convertYuvToPlanes(&KernelTable::uyyvyyToPlanes, pxl::yuv::uyyvyyGroupPixels(width),
                            pxl::yuv::uyyvyyLumaPixels(width), width, height, src, srcStride,
                            dstR, dstG, dstB, dstStride);
}

PXL_API uint32_t pxl_convertUYVToRGB(int32_t width, int32_t height, const uint8_t* src,
                                     int32_t srcStride, uint8_t* dstR, uint8_t* dstG,
                                     uint8_t* dstB, int32_t dstStride) {
  const std::int32_t pixels = pxl::yuv::threeBytePixels(width);
  return convertYuvToPlanes(&KernelTable::uyvToPlanes, pixels, pixels, width, height, src,
                            srcStride, dstR, dstG, dstB, dstStride);
}

PXL_API uint32_t pxl_convertRGB24ToRGB(int32_t width, int32_t height, const uint8_t* src,
                                       int32_t srcStride, uint8_t* dstR, uint8_t* dstG,
                                       uint8_t* dstB, int32_t dstStride) {
  const std::int32_t pixels = pxl::yuv::threeBytePixels(width);
  if (const Status s = checkGeometry(width, height, srcStride, dstStride, pixels);
      s != statusOk)
    return rejectArguments(s);
  const pxl::yuv::kernels::SplitRow kernel = pxl::yuv::kernels::kernelsForThisCall().rgb24ToPlanes;
  return convertToPlanes(pixels, height, src, srcStride, dstR, dstG, dstB, dstStride,
                         [&](const std::uint8_t* row, PlaneRows out) { kernel(row, width, out); });
}

}  // extern "C"
