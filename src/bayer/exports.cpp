// The Bayer exports: argument checks in their fixed order, the phase pair,
// then the frame's dispatch between the accelerated and the portable path
// under the export's own hook name. The untyped exports forward to their
// typed twins with pattern type 0 (GRBG).
#include "bayer/model.h"
#include "bayer/paths.h"
#include "frame/checks.h"
#include "frame/dispatch.h"
#include "frame/float_environment.h"
#include "frame/runtime.h"
#include "pxl/bayer.h"
#include "pxl/geometry.h"

namespace {

using pxl::Status;
using pxl::bayer::PhasePair;

// Each weight must be greater than or equal to 0 (a NaN is not; -0.0 is),
// tested red, green, blue; then their sum, formed in this order, must be
// within 1e-6 of 1.
Status checkGreyscaleWeights(double redWeight, double greenWeight, double blueWeight) {
  // Written as negated `>=` tests because every comparison with NaN is false: `w < 0.0` would let
  // a NaN weight through. All three tests give the same status, so the caller learns that a weight
  // is bad but not which one.
  if (!(redWeight >= 0.0) || !(greenWeight >= 0.0) || !(blueWeight >= 0.0))
    return errNegativeWeight;
  // Together with the sign test this bounds each weight to about 1, which the accelerated path's
  // scaling relies on: at the extreme, 1.000001 * 256 + 0.5 is 256.500256, whose floor 256 still
  // fits its 9 bits. An infinite weight passes the sign test but fails here, as its distance from
  // 1 is infinite.
  if (rt_epsilonEqual((redWeight + greenWeight) + blueWeight, 1.0, 1e-6) == 0)
    return errWeightSum;
  return statusOk;
}

// The checks of the planar and packed exports: geometry, then pattern type.
Status checkColourArguments(std::int32_t width, std::int32_t height, std::int32_t srcStride,
                            std::int32_t dstStride, std::int32_t patternType) {
  // The first failure is returned, so a call with both a bad geometry and a bad pattern type
  // reports the geometry.
  if (const Status s = pxl::frame::checkGeometry(width, height, srcStride, dstStride);
      s != statusOk)
    return s;
  return pxl::frame::checkPatternType(patternType);
}

// The one signature both paths of a packed export must have. It lets convertToPacked take them as
// plain function pointers, with the pel type as the only difference.
template <typename Pel>
using PackedPath = Status (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                              const PhasePair*, Pel*, std::int32_t);

// The two packed exports differ only in pel size, paths and hook name.
template <typename Pel>
Status convertToPacked(const char* hookName, PackedPath<Pel> accelerated,
                       PackedPath<Pel> portable, std::int32_t width, std::int32_t height,
                       const std::uint8_t* src, std::int32_t srcStride, std::int32_t patternType,
                       Pel* dst, std::int32_t dstStride) {
  // Has to come before phasePairOf, which is thereby given only a pattern type that passed the
  // check.
  if (const Status s = checkColourArguments(width, height, srcStride, dstStride, patternType);
      s != statusOk)
    return s;
  const PhasePair phase = pxl::bayer::phasePairOf(patternType);
  // `phase` is a local passed by address, so it is valid only until dispatch returns; a path may
  // read or copy it but must not keep the pointer.
  return pxl::frame::dispatch(hookName, accelerated, portable, width, height, src, srcStride,
                              &phase, dst, dstStride);
}

// The greyscale export's work: its checks compare and sum the weights and
// its paths scale them, all in doubles.
Status convertToGreyscale(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                          std::int32_t srcStride, std::int32_t patternType, double redWeight,
                          double greenWeight, double blueWeight, std::uint8_t* dst,
                          std::int32_t dstStride) {
  if (const Status s = pxl::frame::checkGeometry(width, height, srcStride, dstStride);
      s != statusOk)
    return s;
  // Weights are tested between geometry and pattern type, so a call wrong in both weights and
  // pattern type gets the weight status. Moving this check would change which status callers see.
  if (const Status s = checkGreyscaleWeights(redWeight, greenWeight, blueWeight); s != statusOk)
    return s;
  if (const Status s = pxl::frame::checkPatternType(patternType); s != statusOk) return s;
  const PhasePair phase = pxl::bayer::phasePairOf(patternType);
  // The weights are handed on as the caller's doubles, since each path does its own scaling. The
  // hook name is the typed export's also for calls that came in through the untyped one.
  return pxl::frame::dispatch("pxl_convertBayer8ToGreyscaleTyped",
                              &pxl::bayer::bayerToGreyscaleAccelerated,
                              &pxl::bayer::bayerToGreyscalePortable, width, height, src,
                              srcStride, &phase, redWeight, greenWeight, blueWeight, dst,
                              dstStride);
}

}  // namespace

extern "C" {

// Run in the default floating-point environment (frame/float_environment.h).
PXL_API uint32_t pxl_convertBayer8ToGreyscaleTyped(int32_t width, int32_t height,
                                                   const uint8_t* src, int32_t srcStride,
                                                   int32_t patternType, double redWeight,
                                                   double greenWeight, double blueWeight,
                                                   uint8_t* dst, int32_t dstStride) {
  // The checks run inside this environment along with the conversion, because the weight sum, its
  // comparison with 1 and the scaling all depend on the rounding mode in force.
  return pxl::frame::inDefaultFloatingPoint(&convertToGreyscale, width, height, src, srcStride,
                                            patternType, redWeight, greenWeight, blueWeight,
                                            dst, dstStride);
}

PXL_API uint32_t pxl_convertBayer8ToGreyscale(int32_t width, int32_t height, const uint8_t* src,
                                              int32_t srcStride, double redWeight,
                                              double greenWeight, double blueWeight,
                                              uint8_t* dst, int32_t dstStride) {
  // Forwarding to the typed export, not to convertToGreyscale, keeps the floating-point
  // environment, the check order and the hook name the same for both entry points.
  return pxl_convertBayer8ToGreyscaleTyped(width, height, src, srcStride,
                                           PXL_BAYER_UNTYPED_PATTERN, redWeight, greenWeight,
                                           blueWeight, dst, dstStride);
}

PXL_API uint32_t pxl_convertBayer8ToRGBTyped(int32_t width, int32_t height, const uint8_t* src,
                                             int32_t srcStride, int32_t patternType,
                                             uint8_t* dstR, uint8_t* dstG, uint8_t* dstB,
                                             int32_t dstStride) {
  if (const Status s = checkColourArguments(width, height, srcStride, dstStride, patternType);
      s != statusOk)
    return s;
  const PhasePair phase = pxl::bayer::phasePairOf(patternType);
  // The accelerated path declines with errNotAccelerated before it writes to any plane, so the
  // portable path starts from untouched output. A frame of fewer than 4 rows, for instance, is
  // always declined. One dstStride serves all three planes.
  return pxl::frame::dispatch("pxl_convertBayer8ToRGBTyped", &pxl::bayer::bayerToRGBAccelerated,
                              &pxl::bayer::bayerToRGBPortable, width, height, src, srcStride,
                              &phase, dstR, dstG, dstB, dstStride);
}

PXL_API uint32_t pxl_convertBayer8ToRGB(int32_t width, int32_t height, const uint8_t* src,
                                        int32_t srcStride, uint8_t* dstR, uint8_t* dstG,
                                        uint8_t* dstB, int32_t dstStride) {
  return pxl_convertBayer8ToRGBTyped(width, height, src, srcStride, PXL_BAYER_UNTYPED_PATTERN,
                                     dstR, dstG, dstB, dstStride);
}

PXL_API uint32_t pxl_convertBayer8ToPacked16Typed(int32_t width, int32_t height,
                                                  const uint8_t* src, int32_t srcStride,
                                                  int32_t patternType, uint16_t* dst,
                                                  int32_t dstStride) {
  // Pel is deduced from both path pointers and from `dst`, here uint16_t each time; pairing a path
  // with the wrong pel size therefore fails to compile.
  return convertToPacked("pxl_convertBayer8ToPacked16Typed",
                         &pxl::bayer::bayerToPacked16Accelerated,
                         &pxl::bayer::bayerToPacked16Portable, width, height, src, srcStride,
                         patternType, dst, dstStride);
}

PXL_API uint32_t pxl_convertBayer8ToPacked32Typed(int32_t width, int32_t height,
                                                  const uint8_t* src, int32_t srcStride,
                                                  int32_t patternType, uint32_t* dst,
                                                  int32_t dstStride) {
  // Same route with Pel as uint32_t. The hook name is a plain string that no type check covers, so
  // it has to be kept in step with the export by hand.
  return convertToPacked("pxl_convertBayer8ToPacked32Typed",
                         &pxl::bayer::bayerToPacked32Accelerated,
                         &pxl::bayer::bayerToPacked32Portable, width, height, src, srcStride,
                         patternType, dst, dstStride);
}

}  // extern "C"
