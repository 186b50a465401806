// bayerToRGBAccelerated: planar RGB in one pass with the row kernels. Only
// the green ring is scratch; red and blue rows go straight into their
// planes and the rows between them are averaged in place.
#include <cstddef>
#include <cstdint>

#include "bayer/accelerated_pass.h"
#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "bayer/paths.h"
#include "frame/cleanup.h"
#include "frame/rows.h"

namespace pxl::bayer {

namespace {

struct PlanarPass {
  frame::CleanupList<1>& list;
  const kernels::KernelTable& k;
  std::uint8_t* ring;  // the green ring: Gh[r] in slot K & 3
  std::int32_t width;
  PhasePair phase;
  std::uint8_t* dstR;
  std::uint8_t* dstG;
  std::uint8_t* dstB;
  std::int32_t dstStride;

  std::uint8_t* green(std::int32_t rowK) const noexcept {
    return ring + static_cast<std::ptrdiff_t>(ringSlot(rowK)) * width;
  }
  std::uint8_t* row(std::uint8_t* plane, std::int32_t r) const noexcept {
    return frame::rowAt(plane, r, dstStride);
  }
  std::uint8_t* ownPlane(std::int32_t rowK) const noexcept { return isRedRow(rowK) ? dstR : dstB; }
  std::uint8_t* missingPlane(std::int32_t rowK) const noexcept {
    return isRedRow(rowK) ? dstB : dstR;
  }
  bool copy(const std::uint8_t* from, std::uint8_t* to) const noexcept {
    return list.ok(rt_copyBytes(width, from, to));
  }

  void split(const std::uint8_t* mosaicRow, std::int32_t r, std::int32_t rowK) const noexcept {
    splitInto(k, mosaicRow, rowK, phase, row(ownPlane(rowK), r), green(rowK),
              width);
  }
  // Row 0: green Gh[0], row 0's own; the colour row 0 lacks
  // is copied from row 1 of its plane.
  bool first(std::int32_t rowK) const noexcept {
    return copy(green(rowIndex(0, phase)), dstG) &&
           copy(row(ownPlane(rowK), 1), ownPlane(rowK));
  }
  // Row m = r - 1: the green blend, and the plane of row r's colour
  // averaged from its rows r and r - 2.
  bool middle(std::int32_t m, std::int32_t rowK) const noexcept {
    k.blendGreenRows(green(rowK), green(rowK - 1), green(rowK - 2), row(dstG, m), width);
    std::uint8_t* plane = ownPlane(rowK);
    k.averageRows(row(plane, m + 1), row(plane, m - 1), row(plane, m), width);
    return true;
  }
  // Last row m: green Gh[m]; the colour it lacks copied from row m - 1.
  bool last(std::int32_t m, std::int32_t rowK) const noexcept {
    return copy(green(rowK), row(dstG, m)) &&
           copy(row(missingPlane(rowK), m - 1), row(missingPlane(rowK), m));
  }
};

}  // namespace

Status bayerToRGBAccelerated(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                             std::int32_t srcStride, const PhasePair* phase, std::uint8_t* dstR,
                             std::uint8_t* dstG, std::uint8_t* dstB, std::int32_t dstStride) {
  return frame::withCleanupList<1>([&](frame::CleanupList<1>& list) -> Status {
    const kernels::KernelTable* k = nullptr;
    const bool accepted = height >= 4 && kernelsAcceptWidth(width);
    if (const Status s = chooseKernels(list, accepted, k); s != statusOk) return s;
    std::uint8_t* ring = nullptr;
    if (!list.create(4 * std::int64_t{width}, &ring)) return list.status();
    PlanarPass pass{list, *k, ring, width, *phase, dstR, dstG, dstB, dstStride};
    if (!runRowSchedule(height, src, srcStride, *phase, pass)) return list.status();
    return statusOk;
  });
}

}  // namespace pxl::bayer
