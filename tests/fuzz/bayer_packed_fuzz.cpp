// Bayer mosaics to packed 16-bit and 32-bit pels: statuses in their check
// order; the accelerated paths (every kernel variant) against the model
// with rounded vertical means, the portable path against the model with
// truncated ones, both exactly.
#include <cstring>

#include "bayer_model.h"
#include "checks.h"
#include "harness.h"
#include "source.h"

using namespace pxlfuzz;

namespace {

// Copies the pels in the host's byte order, the form in which Destinations::written() returns what
// the conversion stored, so the two compare byte for byte; three 32-bit pels give 12 bytes.
template <typename Pel>
std::vector<std::uint8_t> pelBytes(const pxltest::RgbPlanes& planes) {
  const std::vector<Pel> pels = pxltest::bayerPelsModel<Pel>(planes);
  std::vector<std::uint8_t> bytes(pels.size() * sizeof(Pel));
  std::memcpy(bytes.data(), pels.data(), bytes.size());
  return bytes;
}

template <typename Pel>
void fuzzPacked(Input& in) {
  constexpr bool wide = sizeof(Pel) == 4;
  const char* hookName =
      wide ? "pxl_convertBayer8ToPacked32Typed" : "pxl_convertBayer8ToPacked16Typed";
  const std::int32_t width = in.extent(), height = in.extent();
  // Both strides are drawn against width, but the destination's counts pels: with 32-bit pels a
  // width of 10 needs a stride of 10, which addPlanes below receives as 40 bytes, multiplied in 64
  // bits so that strides near 2^31 do not overflow.
  const std::int32_t srcStride = in.stride(width), dstStride = in.stride(width);
  const std::int32_t type = in.patternType();

  const auto call = [&](const std::uint8_t* src, std::uint8_t* dst) {
    if constexpr (wide)
      return pxl_convertBayer8ToPacked32Typed(width, height, src, srcStride, type,
                                              reinterpret_cast<std::uint32_t*>(dst), dstStride);
    else
      return pxl_convertBayer8ToPacked16Typed(width, height, src, srcStride, type,
                                              reinterpret_cast<std::uint16_t*>(dst), dstStride);
  };

  // The destination minimum is width, not width * sizeof(Pel), because the stride being checked is
  // in pels.
  std::uint32_t expected = geometryStatus(width, height, srcStride, dstStride, width);
  if (expected == statusOk && !validPatternType(type)) expected = errBadPatternType;
  if (rejected(expected, [&] { return call(poison(), poison()); })) return;

  GuardedBuffer src;
  Destinations dst;
  // Rows of whole pels against either guard keep the pels aligned.
  if (!makeSource(in, src, height, srcStride, width) ||
      !dst.addPlanes(in, 1, height, std::int64_t{dstStride} * static_cast<std::int64_t>(sizeof(Pel)),
                     std::int64_t{width} * static_cast<std::int64_t>(sizeof(Pel))))
    return;
  const auto model = [&](pxltest::VerticalMean mean) {
    return pelBytes<Pel>(pxltest::bayerModel(src.data(), srcStride, width, height, type, mean));
  };
  // Both models are built up front, since one list of variants can hold accelerated and portable
  // ones.
  const std::vector<std::uint8_t> rounded = model(pxltest::VerticalMean::Rounded);
  const std::vector<std::uint8_t> truncated = model(pxltest::VerticalMean::Truncated);
  // The geometry the accelerated paths take.
  const bool acceleratedGeometry =
      pxl_bayerAcceleratedGeometry(PXL_BAYER_PACKED, width, height) != 0;

  const auto run = [&] { return call(src.data(), dst.data(0)); };
  runVariants(dst, run, [&](const Variant& v, const std::vector<std::uint8_t>& written) {
    // An accelerated variant is still held to the truncated means when the geometry is not one the
    // accelerated paths take.
    const bool accelerated = v.accelerated() && acceleratedGeometry;
    FUZZ_CHECK(written == (accelerated ? rounded : truncated),
               "pels differ from the %s model (%s)", accelerated ? "rounded" : "truncated",
               v.name().c_str());
    // The hook is consulted on either path, under the name for this pel size.
    checkHookCalls({hookName}, v);
  });
  // runWithFault uses the first variant, so the expected bytes follow that variant's path by the
  // same rule as above.
  runWithFault(in, {faultrt::Op::QueryCpuFeatures, faultrt::Op::ByteVectorCreate,
                    faultrt::Op::ByteVectorData, wide ? faultrt::Op::PackRGB32 : faultrt::Op::PackRGB16},
               dst, variants().front().accelerated() && acceleratedGeometry ? rounded : truncated, run);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  // The first byte's low bit picks the pel size; all other arguments follow it in the input.
  if (in.flag())
    fuzzPacked<std::uint32_t>(in);
  else
    fuzzPacked<std::uint16_t>(in);
  return 0;
}
