// Planar RGB from packed YUV and RGB24 rows.
#include <array>

#include "pxl/yuv.h"
#include "runners.h"

namespace pxlconvert {
namespace {

// These formats have no mosaic, so kTyped here only says that no pattern is fixed; findConversion
// ignores the field for them. Both flags are false, so chooseConversion refuses --weights and
// --gains for these entries.
constexpr std::array<Conversion, 4> kConversions{{
    {Format::uyvy, Output::rgb, Mode::whole, kTyped, false, false, "pxl_convertUYVYToRGB",
     toPlanes<pxl::bands::convertUYVYToRGB>},
    {Format::uyyvyy, Output::rgb, Mode::whole, kTyped, false, false, "pxl_convertUYYVYYToRGB",
     toPlanes<pxl::bands::convertUYYVYYToRGB>},
    {Format::uyv, Output::rgb, Mode::whole, kTyped, false, false, "pxl_convertUYVToRGB",
     toPlanes<pxl::bands::convertUYVToRGB>},
    {Format::rgb24, Output::rgb, Mode::whole, kTyped, false, false, "pxl_convertRGB24ToRGB",
     toPlanes<pxl::bands::convertRGB24ToRGB>},
}};

}  // namespace

std::span<const Conversion> yuvColourConversions() { return kConversions; }

}  // namespace pxlconvert
