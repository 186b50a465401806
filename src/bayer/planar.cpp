// Planar RGB, both paths: one pass of the row schedule with the planes as
// the working storage. Every own-colour row goes straight into its plane,
// the missing-colour rows in between are averaged in place from plane rows
// two apart, the green blend is written into the green plane (the green and
// averaged rows by the streaming kernels when the planes are larger than
// the caches: nothing reads them back), and the rows at the borders are
// copied with the runtime's copy. The four-row green
// ring is the only scratch. The source and the three planes must not
// overlap. The portable path runs the scalar reference kernels, which take
// every width; the accelerated path the table the processor allows.
#include <cstdint>

#include "bayer/accelerated_pass.h"
#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "bayer/paths.h"
#include "bayer/row_schedule.h"
#include "bayer/slot_rows.h"
#include "frame/cleanup.h"
#include "frame/rows.h"
#include "frame/runtime.h"
#include "frame/simd/streaming.h"

namespace pxl::bayer {

namespace {

struct PlanarPass {
  frame::CleanupList<1>& list;
  const kernels::KernelTable& k;
  // The kernels writing green and missing-colour rows, which nothing reads
  // back: the streaming forms for planes larger than the caches.
  kernels::BlendGreenRows blendGreenRows;
  kernels::AverageRows averageRows;
  GreenRing ring;
  std::int32_t p0;
  std::uint8_t* dstR;
  std::uint8_t* dstG;
  std::uint8_t* dstB;
  std::int32_t dstStride;

  std::uint8_t* row(std::uint8_t* plane, std::int32_t r) const noexcept {
    return frame::rowAt(plane, r, dstStride);
  }
  // The plane of the colour row index k carries, and of the one it lacks.
  std::uint8_t* ownPlane(std::int32_t k) const noexcept { return isRedRow(k) ? dstR : dstB; }
  std::uint8_t* missingPlane(std::int32_t k) const noexcept { return isRedRow(k) ? dstB : dstR; }
  bool copy(const std::uint8_t* from, std::uint8_t* to) const noexcept {
    return list.ok(rt_copyBytes(ring.width, from, to));
  }

  void split(const std::uint8_t* mosaicRow, std::int32_t r, std::int32_t rowK) const noexcept {
    splitInto(k, mosaicRow, rowK, p0, row(ownPlane(rowK), r), ring(rowK), ring.width);
  }

  // Green first, then the missing colour.
  bool emit(const OutputRow& r) const noexcept {
    const std::int32_t width = ring.width;
    std::uint8_t* green = row(dstG, r.m);
    if (r.green == GreenRule::Blend) {
      const GreenBlendRows b = ring.blendOf(r);
      blendGreenRows(b.outerA, b.middle, b.outerB, green, width);
    } else if (!copy(ring(r.k), green)) {
      return false;
    }
    std::uint8_t* plane = missingPlane(r.k);
    std::uint8_t* out = row(plane, r.m);
    switch (r.missing) {
      case MissingColour::Below:
        return copy(row(plane, r.m + 1), out);
      case MissingColour::Between:
        averageRows(row(plane, r.m + 1), row(plane, r.m - 1), out, width);
        return true;
      case MissingColour::Above:
        return copy(row(plane, r.m - 1), out);
      case MissingColour::Green:
        return copy(ring(r.k), out);
    }
    return true;
  }
};

Status runPlanar(frame::CleanupList<1>& list, const kernels::KernelTable& table,
                 std::int32_t width, std::int32_t height, const std::uint8_t* src,
                 std::int32_t srcStride, const PhasePair& phase, std::uint8_t* dstR,
                 std::uint8_t* dstG, std::uint8_t* dstB, std::int32_t dstStride) {
  GreenRing ring{nullptr, width};
  if (!list.create(4 * std::int64_t{width}, &ring.rows)) return list.status();
  const bool streaming = 3 * std::int64_t{width} * height >= kernels::kStreamingOutputBytes;
  PlanarPass pass{list,
                  table,
                  streaming ? table.blendGreenRowsStreaming : table.blendGreenRows,
                  streaming ? table.averageRowsStreaming : table.averageRows,
                  ring,
                  phase.p0,
                  dstR,
                  dstG,
                  dstB,
                  dstStride};
  const bool done = runRowSchedule(height, src, srcStride, phase, pass);
  if (streaming) simd::endStreamingStores();
  return done ? statusOk : list.status();
}

}  // namespace

Status bayerToRGBPortable(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                          std::int32_t srcStride, const PhasePair* phase, std::uint8_t* dstR,
                          std::uint8_t* dstG, std::uint8_t* dstB, std::int32_t dstStride) {
  return frame::withCleanupList<1>([&](frame::CleanupList<1>& list) -> Status {
    return runPlanar(list, kernels::scalarKernels, width, height, src, srcStride, *phase, dstR,
                     dstG, dstB, dstStride);
  });
}

Status bayerToRGBAccelerated(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                             std::int32_t srcStride, const PhasePair* phase, std::uint8_t* dstR,
                             std::uint8_t* dstG, std::uint8_t* dstB, std::int32_t dstStride) {
  return frame::withCleanupList<1>([&](frame::CleanupList<1>& list) -> Status {
    const kernels::KernelTable* k = nullptr;
    const bool accepted = kernelsAccept(PXL_BAYER_PLANAR, width, height);
    if (const Status s = chooseKernels(list, accepted, k); s != statusOk) return s;
    return runPlanar(list, *k, width, height, src, srcStride, *phase, dstR, dstG, dstB,
                     dstStride);
  });
}

}  // namespace pxl::bayer
