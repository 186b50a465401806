// Greyscale from packed YUV and RGB24 rows.
#include <array>

#include "pxl/yuv.h"
#include "runners.h"

namespace pxlconvert {
namespace {

// Only the rgb24 entry takes weights, so its runner is toWeightedGrey and the others use toGrey.
// With --weights, chooseConversion accepts rgb24 to grey but throws for uyvy to grey. The flag and
// the runner have to be changed together.
constexpr std::array<Conversion, 4> kConversions{{
    {Format::uyvy, Output::grey, Mode::whole, kTyped, false, false, "pxl_convertUYVYToGreyscale",
     toGrey<pxl::bands::convertUYVYToGreyscale>},
    {Format::uyyvyy, Output::grey, Mode::whole, kTyped, false, false,
     "pxl_convertUYYVYYToGreyscale", toGrey<pxl::bands::convertUYYVYYToGreyscale>},
    {Format::uyv, Output::grey, Mode::whole, kTyped, false, false, "pxl_convertUYVToGreyscale",
     toGrey<pxl::bands::convertUYVToGreyscale>},
    {Format::rgb24, Output::grey, Mode::whole, kTyped, true, false, "pxl_convertRGB24ToGreyscale",
     toWeightedGrey<pxl::bands::convertRGB24ToGreyscale>},
}};

}  // namespace

std::span<const Conversion> yuvGreyscaleConversions() { return kConversions; }

}  // namespace pxlconvert
