// Planar RGB from packed YUV and RGB24 rows. The library's `width` counts
// source bytes: the tool passes the packed row length.
#include <array>

#include "conversions.h"
#include "pxl/yuv.h"

namespace pxlconvert {
namespace {

using ToPlanes = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                   std::uint8_t*, std::uint8_t*, std::uint8_t*, std::int32_t);

template <ToPlanes convert>
void toPlanes(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(convert(g.rowBytes, g.height, job.frame.data, g.stride, job.plane(0), job.plane(1),
                      job.plane(2), g.width),
              job.exportName);
}

constexpr std::array<Conversion, 4> kConversions{{
    {Format::uyvy, Output::rgb, Mode::whole, kTyped, false, false, "pxl_convertUYVYToRGB",
     toPlanes<pxl_convertUYVYToRGB>},
    {Format::uyyvyy, Output::rgb, Mode::whole, kTyped, false, false, "pxl_convertUYYVYYToRGB",
     toPlanes<pxl_convertUYYVYYToRGB>},
    {Format::uyv, Output::rgb, Mode::whole, kTyped, false, false, "pxl_convertUYVToRGB",
     toPlanes<pxl_convertUYVToRGB>},
    {Format::rgb24, Output::rgb, Mode::whole, kTyped, false, false, "pxl_convertRGB24ToRGB",
     toPlanes<pxl_convertRGB24ToRGB>},
}};

}  // namespace

std::span<const Conversion> yuvColourConversions() { return kConversions; }

}  // namespace pxlconvert
