// What the Bayer passes share: the accelerated paths' kernel choice with
// its decline tests, and the split of a mosaic row by colour.
#pragma once

#include <cstdint>

#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "frame/cleanup.h"
#include "frame/instruction_sets.h"
#include "frame/status.h"
#include "pxl/geometry.h"

namespace pxl::bayer {

// The geometries the kernels take (the width class every kernel step
// fits; planar and packed output also need the rows their row schedule
// starts with) are pxl/geometry.h's pxl_bayerAcceleratedGeometry.
constexpr bool kernelsAccept(std::int32_t output, std::int32_t width,
                             std::int32_t height) noexcept {
  return pxl_bayerAcceleratedGeometry(output, width, height) != 0;
}

// Queries the processor on every call (a failed query's status is the
// call's), then declines when the geometry does not suit the kernels or
// the record allows no kernel variant but the scalar reference.
// On statusOk, `kernels` is the table for this call.
template <int N>
Status chooseKernels(frame::CleanupList<N>& list, bool geometryAccepted,
                     const kernels::KernelTable*& kernels) noexcept {
  rt_CpuFeatures features;
  if (!list.ok(rt_queryCpuFeatures(&features))) return list.status();
  if (!geometryAccepted) return errNotAccelerated;
  const kernels::Variant& chosen = kernels::variantFor(features.flags);
  if (frame::isScalar(chosen.set)) return errNotAccelerated;
  kernels = chosen.table;
  return statusOk;
}

// The horizontal pass of mosaic row k's class: the own colour to `own`,
// horizontal green to `green`.
inline void splitInto(const kernels::KernelTable& k, const std::uint8_t* mosaicRow,
                      std::int32_t rowK, std::int32_t p0, std::uint8_t* own,
                      std::uint8_t* green, std::int32_t width) noexcept {
  const SplitTargets t = splitTargets(rowK, p0, own, green);
  k.splitMosaicRow(t.even, t.odd, mosaicRow, width);
}

}  // namespace pxl::bayer
