// UYVY, UYYVYY, UYV and RGB24 rows to planar RGB: statuses in their check
// order, every processor-flag variant against a plain model, failing
// support-runtime calls; these exports never consult the hook.
#include <string>

#include "checks.h"
#include "harness.h"
#include "source.h"
#include "yuv_model.h"

using namespace pxlfuzz;
using pxlfuzz::yuv::Format;

// Turns the input bytes into a format, a geometry and two strides, works out the status that
// geometry should give, and stops early when it is a rejection. Otherwise one source image goes
// both through the library call and through the per-pixel model, and the two sets of planes are
// compared, first plainly and then with faults. The reads from `in` happen in a fixed order, so
// moving one changes what existing inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const auto format = static_cast<Format>(in.byte() % 4);
  const std::int32_t width = in.extent(), height = in.extent();
  const std::int64_t minimum = width > 0 ? yuv::greyPixels(format, width) : 0;
  const std::int64_t pixels = width > 0 ? yuv::planarPixels(format, width) : 0;
  // Width counts source bytes, so it bounds the source stride; the destination stride goes by
  // greyscale pixels, even though planar rows are written.
  const std::int32_t srcStride = in.stride(width), dstStride = in.stride(minimum);

  const auto call = [&](const std::uint8_t* src, std::uint8_t* r, std::uint8_t* g,
                        std::uint8_t* b) {
    switch (format) {
      case Format::UYVY: return pxl_convertUYVYToRGB(width, height, src, srcStride, r, g, b, dstStride);
      case Format::UYYVYY: return pxl_convertUYYVYYToRGB(width, height, src, srcStride, r, g, b, dstStride);
      case Format::UYV: return pxl_convertUYVToRGB(width, height, src, srcStride, r, g, b, dstStride);
      default: return pxl_convertRGB24ToRGB(width, height, src, srcStride, r, g, b, dstStride);
    }
  };

  const std::uint32_t expected = geometryStatus(width, height, srcStride, dstStride, minimum);
  if (rejected(expected, [&] { return call(poison(), poison(), poison(), poison()); })) return 0;

  GuardedBuffer src;
  Destinations dst;
  if (!makeSource(in, src, height, srcStride, width) || !dst.addPlanes(in, 3, height, dstStride, pixels))
    return 0;
  std::vector<std::uint8_t> planes[3];
  // Rows are packed without stride padding: UYYVYY at width 12 gives 8 pixels a row, so height 2
  // makes 16 bytes a plane and 48 in the model.
  for (std::int32_t r = 0; r < height; ++r)
    for (const yuv::Rgb& p : yuv::planarRow(format, src.row(r), width)) {
      planes[0].push_back(p.r);
      planes[1].push_back(p.g);
      planes[2].push_back(p.b);
    }
  // Joined red, green, blue, the order in which `run` passes the destinations.
  const std::vector<std::uint8_t> model = concatenated({&planes[0], &planes[1], &planes[2]});

  const auto run = [&] { return call(src.data(), dst.data(0), dst.data(1), dst.data(2)); };
  const std::string what = "format " + std::to_string(static_cast<int>(format)) + ", width " +
                           std::to_string(width) + ", height " + std::to_string(height) + ": planes";
  runAgainstModel(dst, run, model, what.c_str(), {});
  runWithFault(in, {faultrt::Op::ByteVectorCreate, faultrt::Op::ByteVectorData,
                    faultrt::Op::CopyBytes},
               dst, model, run);
  return 0;
}
