// Greyscale from packed YUV and RGB24 rows. The library's `width` counts
// source bytes: the tool passes the packed row length.
#include <array>

#include "conversions.h"
#include "pxl/yuv.h"

namespace pxlconvert {
namespace {

using YuvToGrey = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                    std::uint8_t*, std::int32_t);

template <YuvToGrey convert>
void yuvToGrey(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(convert(g.rowBytes, g.height, job.frame.data, g.stride, job.out, g.width),
              job.exportName);
}

void rgb24ToGrey(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& w = job.settings.weights;
  checkStatus(pxl_convertRGB24ToGreyscale(g.rowBytes, g.height, job.frame.data, g.stride, w[0],
                                          w[1], w[2], job.out, g.width),
              job.exportName);
}

constexpr std::array<Conversion, 4> kConversions{{
    {Format::uyvy, Output::grey, Mode::whole, kTyped, false, false,
     "pxl_convertUYVYToGreyscale", yuvToGrey<pxl_convertUYVYToGreyscale>},
    {Format::uyyvyy, Output::grey, Mode::whole, kTyped, false, false,
     "pxl_convertUYYVYYToGreyscale", yuvToGrey<pxl_convertUYYVYYToGreyscale>},
    {Format::uyv, Output::grey, Mode::whole, kTyped, false, false,
     "pxl_convertUYVToGreyscale", yuvToGrey<pxl_convertUYVToGreyscale>},
    {Format::rgb24, Output::grey, Mode::whole, kTyped, true, false,
     "pxl_convertRGB24ToGreyscale", rgb24ToGrey},
}};

}  // namespace

std::span<const Conversion> yuvGreyscaleConversions() { return kConversions; }

}  // namespace pxlconvert
