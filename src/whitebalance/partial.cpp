// Partial processing: a caller-held record, filled by init, through which
// update converts an arriving image in even-start chunks.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "frame/checks.h"
#include "frame/float_environment.h"
#include "frame/rows.h"
#include "pxl/whitebalance.h"
#include "whitebalance/request.h"
#include "whitebalance/scaling.h"

// The record crosses the library boundary: its layout is part of the
// interface and must never move.
static_assert(offsetof(RGBIPartialState, src) == 0);
static_assert(offsetof(RGBIPartialState, width) == 8);
static_assert(offsetof(RGBIPartialState, srcStride) == 12);
static_assert(offsetof(RGBIPartialState, height) == 16);
static_assert(offsetof(RGBIPartialState, patternType) == 20);
static_assert(offsetof(RGBIPartialState, dstR) == 24);
static_assert(offsetof(RGBIPartialState, dstG) == 32);
static_assert(offsetof(RGBIPartialState, dstB) == 40);
static_assert(offsetof(RGBIPartialState, dstI) == 48);
static_assert(offsetof(RGBIPartialState, dstStride) == 56);
static_assert(offsetof(RGBIPartialState, redGain) == 64);
static_assert(offsetof(RGBIPartialState, blueGain) == 72);
static_assert(offsetof(RGBIPartialState, greenGain) == 80);
static_assert(offsetof(RGBIPartialState, redWeight) == 88);
static_assert(offsetof(RGBIPartialState, greenWeight) == 96);
static_assert(offsetof(RGBIPartialState, blueWeight) == 104);
static_assert(offsetof(RGBIPartialState, lastRowDone) == 112);
static_assert(offsetof(RGBIPartialState, heightOpen) == 116);
static_assert(sizeof(RGBIPartialState) == 120);

namespace {

using pxl::Status;
using pxl::frame::rowAt;

// The rows one update converts: n rows from an even start row, with the
// source rows above and below them when they are to be used.
struct UpdatePlan {
  std::int64_t start;
  std::int64_t rows;  // nothing to do when below 1
  bool final;
  bool hasAbove;  // source row start - 1 is the row above
  bool hasBelow;  // source row start + rows is the row below
};

UpdatePlan planUpdate(std::int32_t lastRow, std::int32_t isLast,
                      const RGBIPartialState& st) noexcept {
  // 64-bit throughout: lastRow is the caller's and may be any 32-bit value.
  const std::int64_t done = st.lastRowDone;
  std::int64_t last = lastRow;
  bool final;
  if (st.heightOpen != 0) {
    final = isLast != 0;  // the height field is never read in this mode
  } else {
    // A row past the image makes the update final at the image's last row.
    const std::int64_t imageLast = std::int64_t{st.height} - 1;
    final = last >= imageLast;
    if (final) last = imageLast;
  }
  UpdatePlan plan{done == 0 ? 0 : done + 1, 0, final, done != 0, false};
  const std::int64_t available = last - plan.start;
  if (final) {
    plan.rows = available + 1;
  } else if (available >= 2) {
    plan.rows = available & ~std::int64_t{1};  // the largest even count
    plan.hasBelow = true;
  }
  return plan;
}

// The typed init's steps; its intensity-weight check sums doubles.
Status initRecord(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                  std::int32_t srcStride, std::int32_t patternType, double redGain,
                  double greenGain, double blueGain, double redWeight, double greenWeight,
                  double blueWeight, std::uint8_t* dstR, std::uint8_t* dstG, std::uint8_t* dstB,
                  std::uint8_t* dstI, std::int32_t dstStride, RGBIPartialState* state) {
  // Each step stores its fields before the next check, so a failing call
  // leaves exactly the fields of the steps before it written.
  state->src = src;
  if (width < 1) return errBadWidth;
  state->width = width;
  state->srcStride = srcStride;
  state->heightOpen = 0;
  if (height == 0) return errBadHeight;
  if (height < 0)
    state->heightOpen = 1;  // open height: the height field stays as it was
  else
    state->height = height;
  if (srcStride < width) return errBadStride;
  if (dstStride < width) return errBadStride;
  state->dstR = dstR;
  state->dstG = dstG;
  state->dstB = dstB;
  state->dstI = dstI;
  state->dstStride = dstStride;
  if (const Status s = pxl::frame::checkPatternType(patternType); s != statusOk) return s;
  state->patternType = patternType;
  if (!pxl::whitebalance::intensityWeightsAccepted(redWeight, greenWeight, blueWeight))
    return errIntensityWeightSum;
  state->redGain = redGain;
  state->blueGain = blueGain;
  state->greenGain = greenGain;
  state->redWeight = redWeight;
  state->greenWeight = greenWeight;
  state->blueWeight = blueWeight;
  state->lastRowDone = 0;
  return statusOk;
}

}  // namespace

extern "C" {

// Run in the default floating-point environment (frame/float_environment.h).
PXL_API uint32_t pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    int32_t patternType, double redGain, double greenGain, double blueGain,
    double redWeight, double greenWeight, double blueWeight, uint8_t* dstR,
    uint8_t* dstG, uint8_t* dstB, uint8_t* dstI, int32_t dstStride,
    RGBIPartialState* state) {
  return pxl::frame::inDefaultFloatingPoint(&initRecord, width, height, src, srcStride,
                                            patternType, redGain, greenGain, blueGain, redWeight,
                                            greenWeight, blueWeight, dstR, dstG, dstB, dstI,
                                            dstStride, state);
}

PXL_API uint32_t pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
    int32_t width, int32_t height, const uint8_t* src, int32_t srcStride,
    double redGain, double greenGain, double blueGain, double redWeight,
    double greenWeight, double blueWeight, uint8_t* dstR, uint8_t* dstG,
    uint8_t* dstB, uint8_t* dstI, int32_t dstStride, RGBIPartialState* state) {
  return pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
      width, height, src, srcStride, pxl::whitebalance::kUntypedPatternType, redGain,
      greenGain, blueGain, redWeight, greenWeight, blueWeight, dstR, dstG, dstB, dstI,
      dstStride, state);
}

PXL_API uint32_t pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(
    int32_t lastRow, int32_t isLast, int32_t checkRow, RGBIPartialState* state) {
  RGBIPartialState& st = *state;
  if (st.lastRowDone < checkRow) return errRowNotReached;
  const UpdatePlan plan = planUpdate(lastRow, isLast, st);
  if (plan.rows <= 0) return statusOk;
  // Rows 0 to 2^31 - 1 arriving in open-height mode would make a chunk
  // taller than the conversion's 32-bit height.
  if (plan.rows > std::numeric_limits<std::int32_t>::max()) return errBadHeight;
  // Every row index below lies within 0 .. lastRow, so it fits 32 bits;
  // rowAt forms the offsets as 64-bit products.
  const auto start = static_cast<std::int32_t>(plan.start);
  const auto rows = static_cast<std::int32_t>(plan.rows);
  const std::uint8_t* above = plan.hasAbove ? rowAt(st.src, start - 1, st.srcStride) : nullptr;
  const std::uint8_t* below = plan.hasBelow ? rowAt(st.src, start + rows, st.srcStride) : nullptr;
  const std::int32_t stride = st.dstStride;
  const Status s = pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
      st.width, rows, rowAt(st.src, start, st.srcStride), above, below, st.srcStride,
      st.patternType, st.redGain, st.greenGain, st.blueGain, st.redWeight,
      st.greenWeight, st.blueWeight, rowAt(st.dstR, start, stride),
      rowAt(st.dstG, start, stride), rowAt(st.dstB, start, stride),
      rowAt(st.dstI, start, stride), stride);
  // The record advances only over rows that were converted: after a failing
  // chunk lastRowDone keeps its value, so a retry converts the same rows, and
  // a consumer never sees rows named done before they are written.
  if (s == statusOk && !plan.final) st.lastRowDone = start + rows - 1;
  return s;
}

}  // extern "C"
