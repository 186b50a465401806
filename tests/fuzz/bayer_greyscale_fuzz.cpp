// Bayer mosaics to greyscale, typed and untyped: statuses in their check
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
  // The untyped call takes no pattern, so type 0 stands in for it: the pattern check then passes
  // and the model below demosaics as type 0.
  const std::int32_t type = typed ? in.patternType() : 0;
  double red, green, blue;
  in.weights(1e-6, &red, &green, &blue);

  const auto call = [&](const std::uint8_t* src, std::uint8_t* dst) {
    return typed ? pxl_convertBayer8ToGreyscaleTyped(width, height, src, srcStride, type, red,
                                                     green, blue, dst, dstStride)
                 : pxl_convertBayer8ToGreyscale(width, height, src, srcStride, red, green, blue,
                                                dst, dstStride);
  };

  // Each later check runs only while the status is still statusOk, so the first failure wins: a
  // bad stride together with a negative weight expects the geometry status. One byte per grey pel
  // makes width the smallest destination row.
  std::uint32_t expected = geometryStatus(width, height, srcStride, dstStride, width);
  if (expected == statusOk) expected = greyWeightStatus(red, green, blue);
  if (expected == statusOk && !validPatternType(type)) expected = errBadPatternType;
  if (rejected(expected, [&] { return call(poison(), poison()); })) return 0;

  GuardedBuffer src;
  Destinations dst;
  if (!makeSource(in, src, height, srcStride, width) || !dst.addPlanes(in, 1, height, dstStride, width))
    return 0;
  // Built once, after makeSource has filled the mosaic, and shared by every variant and the fault
  // run.
  const std::vector<std::uint8_t> model = pxltest::bayerGreyModel(
      pxltest::bayerModel(src.data(), srcStride, width, height, type,
                          pxltest::VerticalMean::Rounded),
      red, green, blue);

  const auto run = [&] { return call(src.data(), dst.data(0)); };
  // The untyped entry point is expected under the typed name too, consulted exactly once per run.
  runAgainstModel(dst, run, model, "greyscale bytes", {"pxl_convertBayer8ToGreyscaleTyped"});
  runWithFault(in, {faultrt::Op::QueryCpuFeatures, faultrt::Op::ByteVectorCreate,
                    faultrt::Op::ByteVectorData},
               dst, model, run);
  return 0;
}
