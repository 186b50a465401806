// The white-balanced conversion exports: whole image and chunk, typed and
// untyped. The untyped exports forward with pattern type 3.
#include "frame/float_environment.h"
#include "pxl/whitebalance.h"
#include "whitebalance/checks.h"
#include "whitebalance/paths.h"

namespace {

using pxl::Status;
using pxl::whitebalance::kUntypedPatternType;
using pxl::whitebalance::RGBIRequest;

// The checks of both typed exports, then their dispatch. Both typed exports
// run it in the default floating-point environment
// (frame/float_environment.h): the intensity-weight check sums doubles and
// the paths scale the gains and weights.
Status convertChecked(const RGBIRequest& request, Status (*dispatch)(const RGBIRequest&)) {
  // The checks read only the request's scalar fields, so a rejected call returns its status before
  // dispatch is called and with no source or plane pointer followed. Both typed exports share this
  // step, so a given bad argument yields the same status from either.
  if (const Status s = pxl::whitebalance::checkWhiteBalancedArguments(request); s != statusOk)
    return s;
  return dispatch(request);
}

}  // namespace

extern "C" {

// Whole-image entry: it takes no neighbour rows from the caller and differs from the chunk entry
// only in that and in the dispatch function it passes on.
PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBITyped(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    int32_t patternType, double redGain, double greenGain, double blueGain,
    double redWeight, double greenWeight, double blueWeight, uint8_t* dstR,
    uint8_t* dstG, uint8_t* dstB, uint8_t* dstI, int32_t dstStride) {
  // The initialiser is positional: the two nulls stand where the chunk export passes rowAbove and
  // rowBelow. The six gains and weights are adjacent doubles, so swapping two of them would still
  // compile and would change the colours without an error.
  const RGBIRequest request{width, height, src, nullptr, nullptr, srcStride, patternType,
                            redGain, greenGain, blueGain, redWeight, greenWeight, blueWeight,
                            dstR, dstG, dstB, dstI, dstStride};
  // convertChecked is passed as a function with its arguments, not called here, so that the weight
  // check and the dispatch both run inside the wrapper.
  return pxl::frame::inDefaultFloatingPoint(&convertChecked, request,
                                            &pxl::whitebalance::dispatchWholeImage);
}

PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBI(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    double redGain, double greenGain, double blueGain, double redWeight,
    double greenWeight, double blueWeight, uint8_t* dstR, uint8_t* dstG,
    uint8_t* dstB, uint8_t* dstI, int32_t dstStride) {
  // Forwarding leaves the checks and the floating-point wrapper to the typed export, so neither is
  // repeated here.
  return pxl_convertBayer8ToWhiteBalancedRGBITyped(
      width, height, src, srcStride, kUntypedPatternType, redGain, greenGain, blueGain,
      redWeight, greenWeight, blueWeight, dstR, dstG, dstB, dstI, dstStride);
}

// The checks do not test rowAbove and rowBelow, so a null in either raises no error status and
// reaches dispatchChunk as given.
PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
    int32_t width, int32_t height, const uint8_t* src, const uint8_t* rowAbove,
    const uint8_t* rowBelow, int32_t srcStride, int32_t patternType,
    double redGain, double greenGain, double blueGain, double redWeight,
    double greenWeight, double blueWeight, uint8_t* dstR, uint8_t* dstG,
    uint8_t* dstB, uint8_t* dstI, int32_t dstStride) {
  const RGBIRequest request{width, height, src, rowAbove, rowBelow, srcStride, patternType,
                            redGain, greenGain, blueGain, redWeight, greenWeight, blueWeight,
                            dstR, dstG, dstB, dstI, dstStride};
  return pxl::frame::inDefaultFloatingPoint(&convertChecked, request,
                                            &pxl::whitebalance::dispatchChunk);
}

PXL_API uint32_t pxl_convertBayer8ToWhiteBalancedRGBIChunk(
    int32_t width, int32_t height, const uint8_t* src, const uint8_t* rowAbove,
    const uint8_t* rowBelow, int32_t srcStride, double redGain,
    double greenGain, double blueGain, double redWeight, double greenWeight,
    double blueWeight, uint8_t* dstR, uint8_t* dstG, uint8_t* dstB,
    uint8_t* dstI, int32_t dstStride) {
  // The pattern type goes between srcStride and redGain; all other arguments keep their order.
  return pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
      width, height, src, rowAbove, rowBelow, srcStride, kUntypedPatternType, redGain,
      greenGain, blueGain, redWeight, greenWeight, blueWeight, dstR, dstG, dstB, dstI,
      dstStride);
}

}  // extern "C"
