// What the accelerated Bayer drivers share: the kernel choice with its
// decline tests, the split of a mosaic row by colour, and the one-pass row
// schedule.
#pragma once

#include <cstdint>

#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "frame/cleanup.h"
#include "frame/rows.h"
#include "frame/status.h"

namespace pxl::bayer {

// The widths every kernel step fits: a multiple of 8, at least 16.
constexpr bool kernelsAcceptWidth(std::int32_t width) noexcept {
  return (width & 7) == 0 && width >= 16;
}

// Queries the processor on every call, then declines when the geometry
// does not suit the kernels or the record lacks the packed-integer flag.
// On statusOk, `kernels` is the table for this call.
template <int N>
Status chooseKernels(frame::CleanupList<N>& list, bool geometryAccepted,
                     const kernels::KernelTable*& kernels) noexcept {
  rt_CpuFeatures features;
  if (!list.ok(rt_queryCpuFeatures(&features))) return list.status();
  if (!geometryAccepted) return errNotAccelerated;
  kernels = kernels::kernelsFor(features);
  return kernels != nullptr ? statusOk : errNotAccelerated;
}

// The horizontal pass of mosaic row k's class: the own colour to `own`,
// horizontal green to `green`.
inline void splitInto(const kernels::KernelTable& k, const std::uint8_t* mosaicRow,
                      std::int32_t rowK, const PhasePair& phase, std::uint8_t* own,
                      std::uint8_t* green, std::int32_t width) noexcept {
  const SplitTargets t = splitTargets(rowK, phase.p0, own, green);
  k.splitMosaicRow(t.even, t.odd, mosaicRow, width);
}

// The single top-to-bottom pass of every accelerated driver: mosaic row r
// is split first; then output row 0 is emitted after row 1, output row
// r - 1 after each row r >= 2, and the last output row after the loop.
// `pass` provides split(mosaicRow, r, k), first(k), middle(outputRow, k)
// and last(outputRow, k) with k = r + p1 of the mosaic row just split; the
// emitting calls return false when a runtime call failed.
template <typename Pass>
bool runRowSchedule(std::int32_t height, const std::uint8_t* src, std::int32_t srcStride,
                    const PhasePair& phase, Pass& pass) {
  for (std::int32_t r = 0; r < height; ++r) {
    const std::int32_t k = rowIndex(r, phase);
    pass.split(frame::rowAt(src, r, srcStride), r, k);
    if (r == 1 && !pass.first(k)) return false;
    if (r >= 2 && !pass.middle(r - 1, k)) return false;
  }
  return pass.last(height - 1, rowIndex(height - 1, phase));
}

}  // namespace pxl::bayer
