#include "whitebalance/rows.h"

#include "bayer/model.h"
#include "frame/instruction_sets.h"
#include "frame/rows.h"
#include "pxl/pxlrt.h"
#include "whitebalance/balance_tables.h"
#include "whitebalance/kernels/kernels.h"
#include "whitebalance/scaling.h"

namespace pxl::whitebalance {

namespace {

using frame::rowAt;
using kernels::BalancedRowClass;

// The processor's flags, or the architecture's baseline when the query
// fails: the conversion cannot fail, and the baseline kernels run on every
// processor of the architecture.
std::uint32_t processorFlags() noexcept {
  rt_CpuFeatures features{};
  if (rt_queryCpuFeatures(&features) < 0) return frame::kBaselineFlags;
  return features.flags;
}

// The tables the chosen kernels read on rows of the request's width: the
// sample table only where rows are too narrow for the vector steps (or the
// kernels are the scalar ones), since building it costs as much as
// converting a few hundred pixels, and a chunk may be two rows.
void buildTables(const RGBIRequest& q, const kernels::KernelTable& k,
                 BalanceTables& tables) noexcept {
  const std::int32_t gains[3] = {scaledGain(q.redGain), scaledGain(q.greenGain),
                                 scaledGain(q.blueGain)};
  const std::int64_t weights[3] = {scaledWeight(q.redWeight), scaledWeight(q.greenWeight),
                                   scaledWeight(q.blueWeight)};
  buildBalanceFactors(gains, weights, tables);
  if (!k.widthWithoutSampleTable || q.width < *k.widthWithoutSampleTable)
    buildBalancedSamples(gains, tables);
}

// Rows of the request's parity 0 or 1, by the shared mosaic model.
BalancedRowClass classOfRows(std::int32_t patternType, std::int32_t parity) noexcept {
  const bayer::PhasePair phase = bayer::phasePairOf(patternType);
  const std::int32_t k = bayer::rowIndex(parity, phase);
  return {bayer::isRedRow(k), bayer::ownColourAtEvenColumns(k, phase.p0)};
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
  const kernels::KernelTable& k = *kernels::variantFor(processorFlags()).table;
  const kernels::DemosaicBalancedRow demosaicBalancedRow = k.demosaicBalancedRow;
  BalanceTables tables;
  buildTables(q, k, tables);
  const BalancedRowClass classes[2] = {classOfRows(q.patternType, 0),
                                       classOfRows(q.patternType, 1)};
  const std::int32_t last = q.height - 1;
  const std::uint8_t* above = firstRowAbove(q);
  for (std::int32_t i = 0; i <= last; ++i) {
    // Row addresses are 64-bit products (frame::rowAt).
    const std::uint8_t* row = rowAt(q.src, i, q.srcStride);
    const std::uint8_t* below = i < last ? rowAt(q.src, i + 1, q.srcStride)
                                : q.rowBelow != nullptr ? q.rowBelow
                                                        : above;
    demosaicBalancedRow(tables, classes[i & 1], {above, row, below}, q.width,
                        {rowAt(q.dstR, i, q.dstStride), rowAt(q.dstG, i, q.dstStride),
                         rowAt(q.dstB, i, q.dstStride), rowAt(q.dstI, i, q.dstStride)});
    above = row;
  }
}

}  // namespace pxl::whitebalance
