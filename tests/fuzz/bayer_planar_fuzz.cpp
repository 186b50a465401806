// Bayer mosaics to planar RGB, typed and untyped: statuses in their check
// order, every path and kernel variant against the demosaic model.
#include "bayer_model.h"
#include "checks.h"
#include "harness.h"
#include "source.h"

using namespace pxlfuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const bool typed = in.flag();
  const std::int32_t width = in.extent(), height = in.extent();
  const std::int32_t srcStride = in.stride(width), dstStride = in.stride(width);
  // Type 0 stands in for the untyped call, which takes no pattern; it passes the pattern check and
  // selects the model's layout.
  const std::int32_t type = typed ? in.patternType() : 0;

  const auto call = [&](const std::uint8_t* src, std::uint8_t* r, std::uint8_t* g,
                        std::uint8_t* b) {
    return typed ? pxl_convertBayer8ToRGBTyped(width, height, src, srcStride, type, r, g, b,
                                               dstStride)
                 : pxl_convertBayer8ToRGB(width, height, src, srcStride, r, g, b, dstStride);
  };

  // Each plane holds one byte per pel, and one stride serves all three, so a single minimum of
  // width covers them.
  std::uint32_t expected = geometryStatus(width, height, srcStride, dstStride, width);
  if (expected == statusOk && !validPatternType(type)) expected = errBadPatternType;
  if (rejected(expected, [&] { return call(poison(), poison(), poison(), poison()); })) return 0;

  GuardedBuffer src;
  Destinations dst;
  if (!makeSource(in, src, height, srcStride, width) || !dst.addPlanes(in, 3, height, dstStride, width))
    return 0;
  const pxltest::RgbPlanes planes = pxltest::bayerModel(src.data(), srcStride, width, height,
                                                        type, pxltest::VerticalMean::Rounded);
  // Red, green, blue must match the order in which run passes the buffers, because written() joins
  // them as they were added: for 4 x 2 pels, a mismatch reported at byte 8 is the first green one.
  const std::vector<std::uint8_t> model = concatenated({&planes.red, &planes.green, &planes.blue});

  const auto run = [&] { return call(src.data(), dst.data(0), dst.data(1), dst.data(2)); };
  // Both entry points must consult the hook once, under the typed name.
  runAgainstModel(dst, run, model, "planes", {"pxl_convertBayer8ToRGBTyped"});
  runWithFault(in, {faultrt::Op::QueryCpuFeatures, faultrt::Op::ByteVectorCreate,
                    faultrt::Op::ByteVectorData, faultrt::Op::CopyBytes},
               dst, model, run);
  return 0;
}
