// Bayer mosaics demosaiced to greyscale, planar RGB and packed pels. The
// untyped exports share their signatures with the YUV family's.
#include <array>

#include "pxl/bayer.h"
#include "runners.h"

namespace pxlconvert {
namespace {

// The destination stride is the frame width, not g.stride, because a Job's output has no row
// padding even when the source rows do.
void greyTyped(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& w = job.settings.weights;
  checkStatus(pxl::bands::convertBayer8ToGreyscaleTyped(g.width, g.height, job.frame.data,
                                                        g.stride, g.patternType, w[0], w[1], w[2],
                                                        job.out, g.width,
                                                        job.settings.parallelism()),
              job.exportName);
}

// The three planes lie one after another in job.out and share one stride. For a 640 x 480 frame,
// plane(1) starts at byte 307200 and plane(2) at byte 614400.
void rgbTyped(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(
      pxl::bands::convertBayer8ToRGBTyped(g.width, g.height, job.frame.data, g.stride,
                                          g.patternType, job.plane(0), job.plane(1),
                                          job.plane(2), g.width, job.settings.parallelism()),
      job.exportName);
}

// The packed exports write pels of 16 or 32 bits; dstStride counts pels.
template <typename Pel,
          std::uint32_t (*convert)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                   std::int32_t, Pel*, std::int32_t, const Parallelism&)>
void packed(const Job& job) {
  // The cast needs job.out to be aligned for Pel, which holds for the start of a malloc block such
  // as Buffer's. Passing g.width as the stride is right for both pel sizes: at width 640 a row
  // takes 1280 bytes with 16-bit pels and 2560 with 32-bit ones.
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(convert(g.width, g.height, job.frame.data, g.stride, g.patternType,
                      reinterpret_cast<Pel*>(job.out), g.width, job.settings.parallelism()),
              job.exportName);
}

// The fourth field is kTyped (-1) where the runner passes g.patternType on, and 0 where the
// untyped export implies pattern type 0. An untyped entry fits only a mosaic of that type, and
// findConversion never returns it for bayer; it is reached through allConversions. The packed
// outputs have typed entries only.
constexpr std::array<Conversion, 6> kConversions{{
    {Format::bayer, Output::grey, Mode::whole, kTyped, true, false,
     "pxl_convertBayer8ToGreyscaleTyped", greyTyped},
    {Format::bayer, Output::grey, Mode::whole, 0, true, false, "pxl_convertBayer8ToGreyscale",
     toWeightedGrey<pxl::bands::convertBayer8ToGreyscale>},
    {Format::bayer, Output::rgb, Mode::whole, kTyped, false, false, "pxl_convertBayer8ToRGBTyped",
     rgbTyped},
    {Format::bayer, Output::rgb, Mode::whole, 0, false, false, "pxl_convertBayer8ToRGB",
     toPlanes<pxl::bands::convertBayer8ToRGB>},
    {Format::bayer, Output::rgb565, Mode::whole, kTyped, false, false,
     "pxl_convertBayer8ToPacked16Typed", packed<std::uint16_t, pxl::bands::convertBayer8ToPacked16Typed>},
    {Format::bayer, Output::rgb32, Mode::whole, kTyped, false, false,
     "pxl_convertBayer8ToPacked32Typed", packed<std::uint32_t, pxl::bands::convertBayer8ToPacked32Typed>},
}};

}  // namespace

std::span<const Conversion> bayerConversions() { return kConversions; }

}  // namespace pxlconvert
