// UYVY, UYYVYY, UYV and RGB24 rows to greyscale: statuses in their check
// order, every processor-flag variant against a plain model; these exports
// never consult the hook.
#include "checks.h"
#include "harness.h"
#include "source.h"
#include "yuv_model.h"

using namespace pxlfuzz;
using pxlfuzz::yuv::Format;

// Width counts the bytes of a source row here, while the destination is sized in grey pixels, so
// the two row lengths are kept apart throughout.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  // The remainder keeps the value within 0 to 3; a byte of 6, for example, selects format 2.
  const auto format = static_cast<Format>(in.byte() % 4);
  const std::int32_t width = in.extent(), height = in.extent();
  // A width of zero or less never reaches the pixel calculation; the destination stride is then
  // decoded against 0.
  const std::int64_t pixels = width > 0 ? yuv::greyPixels(format, width) : 0;
  const std::int32_t srcStride = in.stride(width), dstStride = in.stride(pixels);
  double red = 0, green = 0, blue = 0;
  // Only RGB24 takes weights from the input; for the other formats they stay 0 and the bytes go to
  // later reads.
  if (format == Format::RGB24) in.weights(0.0, &red, &green, &blue);

  const auto call = [&](const std::uint8_t* src, std::uint8_t* dst) {
    switch (format) {
      case Format::UYVY: return pxl_convertUYVYToGreyscale(width, height, src, srcStride, dst, dstStride);
      case Format::UYYVYY: return pxl_convertUYYVYYToGreyscale(width, height, src, srcStride, dst, dstStride);
      case Format::UYV: return pxl_convertUYVToGreyscale(width, height, src, srcStride, dst, dstStride);
      default:
        return pxl_convertRGB24ToGreyscale(width, height, src, srcStride, red, green, blue, dst,
                                           dstStride);
    }
  };

  const std::int64_t minimum = width > 0 ? yuv::greyPixels(format, width) : 0;
  const std::uint32_t expected = geometryStatus(width, height, srcStride, dstStride, minimum);
  if (rejected(expected, [&] { return call(poison(), poison()); })) return 0;

  GuardedBuffer src;
  Destinations dst;
  if (!makeSource(in, src, height, srcStride, width) || !dst.addPlanes(in, 1, height, dstStride, pixels))
    return 0;
  std::vector<std::uint8_t> model;
  // Rows are gathered top to bottom in one vector, without the stride gaps of the mapped buffers.
  for (std::int32_t r = 0; r < height; ++r)
    yuv::greyRow(format, src.row(r), width, red, green, blue, model);

  runAgainstModel(dst, [&] { return call(src.data(), dst.data(0)); }, model, "greyscale bytes", {});
  return 0;
}
