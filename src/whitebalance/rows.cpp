#include "whitebalance/rows.h"

#include "bayer/model.h"
#include "frame/rows.h"
#include "whitebalance/row_kernel.h"
#include "whitebalance/scaling.h"

namespace pxl::whitebalance {

namespace {

using frame::rowAt;

struct ScaledBalance {
  std::int32_t redGain, greenGain, blueGain;
  std::int64_t redWeight, greenWeight, blueWeight;
};

ScaledBalance scaleBalance(const RGBIRequest& q) noexcept {
  return {scaledGain(q.redGain),       scaledGain(q.greenGain),
          scaledGain(q.blueGain),      scaledWeight(q.redWeight),
          scaledWeight(q.greenWeight), scaledWeight(q.blueWeight)};
}

// How rows of one parity are converted: the kernel's rule and which planes
// receive the own and the missing colour.
struct RowClass {
  BalancedRowRule rule;
  bool redRow;
};

RowClass classifyRows(std::int32_t patternType, std::int32_t parity,
                      const ScaledBalance& b) noexcept {
  const bayer::PhasePair phase = bayer::phasePairOf(patternType);
  const std::int32_t k = bayer::rowIndex(parity, phase);
  const bool red = bayer::isRedRow(k);
  return {{bayer::ownColourAtEvenColumns(k, phase.p0),
           red ? b.redGain : b.blueGain, red ? b.blueGain : b.redGain, b.greenGain,
           red ? b.redWeight : b.blueWeight, red ? b.blueWeight : b.redWeight,
           b.greenWeight},
          red};
}

const std::uint8_t* firstRowAbove(const RGBIRequest& q) noexcept {
  if (q.rowAbove != nullptr) return q.rowAbove;
  if (q.height > 1) return rowAt(q.src, 1, q.srcStride);
  // A one-row request: the row below has the right colour parity for the
  // row above; without it the row stands in for itself.
  return q.rowBelow != nullptr ? q.rowBelow : q.src;
}

}  // namespace

void convertBalancedRows(const RGBIRequest& q) noexcept {
  const ScaledBalance balance = scaleBalance(q);
  const RowClass classes[2] = {classifyRows(q.patternType, 0, balance),
                               classifyRows(q.patternType, 1, balance)};
  const std::int32_t last = q.height - 1;
  const std::uint8_t* above = firstRowAbove(q);
  for (std::int32_t i = 0; i <= last; ++i) {
    // Row addresses are 64-bit products (frame::rowAt).
    const std::uint8_t* row = rowAt(q.src, i, q.srcStride);
    const std::uint8_t* below = i < last ? rowAt(q.src, i + 1, q.srcStride)
                                : q.rowBelow != nullptr ? q.rowBelow
                                                        : above;
    const RowClass& cls = classes[i & 1];
    std::uint8_t* r = rowAt(q.dstR, i, q.dstStride);
    std::uint8_t* b = rowAt(q.dstB, i, q.dstStride);
    demosaicBalancedRow(cls.rule, {above, row, below}, q.width,
                        {cls.redRow ? r : b, cls.redRow ? b : r,
                         rowAt(q.dstG, i, q.dstStride), rowAt(q.dstI, i, q.dstStride)});
    above = row;
  }
}

}  // namespace pxl::whitebalance
