// bayerToPacked16Accelerated, bayerToPacked32Accelerated: packed pels in
// one pass with the row kernels, the vertical means rounded as in the
// demosaic model.
#include <cstdint>

#include "bayer/accelerated_pass.h"
#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "bayer/packed_scratch.h"
#include "bayer/slot_rows.h"
#include "bayer/paths.h"
#include "frame/cleanup.h"
#include "frame/rows.h"

namespace pxl::bayer {

namespace {

// The three pack kernels of one pel size.
struct PackKernels {
  // plain takes one row per colour; the averaged kernels take the whole slot block of the named
  // colour in place of its row.
  kernels::PackRows plain, blueAveraged, redAveraged;
};

template <typename Pel>
PackKernels packKernelsOf(const kernels::KernelTable& k) noexcept {
  static_assert(sizeof(Pel) == 2 || sizeof(Pel) == 4);
  if constexpr (sizeof(Pel) == 2)
    return {k.packRGB16Rows, k.packRGB16RowsBlueAveraged, k.packRGB16RowsRedAveraged};
  else
    return {k.packRGB32Rows, k.packRGB32RowsBlueAveraged, k.packRGB32RowsRedAveraged};
}

// split fills the scratch slots that first, middle and last read, so a mosaic row must be split
// before any output row that uses it. The destination is written only by the output steps.
template <typename Pel>
struct PackedPass {
  const kernels::KernelTable& k;
  PackKernels pack;
  SlotRows slots;
  PhasePair phase;
  Pel* dst;
  std::int32_t dstStride;  // in pels

  std::int32_t width() const noexcept { return slots.width; }
  // The cast comes after the row step: dstStride counts pels, so rowAt has to advance a Pel
  // pointer, not a byte pointer.
  std::uint8_t* outputRow(std::int32_t m) const noexcept {
    return reinterpret_cast<std::uint8_t*>(frame::rowAt(dst, m, dstStride));
  }

  // The mosaic row number goes unused, because the slots are picked by rowK alone.
  void split(const std::uint8_t* mosaicRow, std::int32_t, std::int32_t rowK) const noexcept {
    splitInto(k, mosaicRow, rowK, phase, slots.ownColour(rowK), slots.ring(rowK), width());
  }
  // Runs with rowK of mosaic row 1. Row 0 has no row above to average with, so the colour it lacks
  // is taken from row 1 unchanged, and its green is its own horizontal green.
  bool first(std::int32_t rowK) const noexcept {
    pack.plain(slots.red(rowK), slots.ring(rowIndex(0, phase)), slots.blue(rowK),
               outputRow(0), width());
    return true;
  }
  // Output row m lies between mosaic rows m + 1 (rowK) and m - 1 (rowK - 2). blendGreenRows takes
  // the centre row second, whereas blendGreenRowsToScratch in the greyscale pass takes it last, so
  // the argument orders must not be swapped.
  bool middle(std::int32_t m, std::int32_t rowK) const noexcept {
    k.blendGreenRows(slots.ring(rowK), slots.ring(rowK - 1), slots.ring(rowK - 2),
                     slots.blendedGreen, width());
    if ((rowK & 1) != 0)  // row r is a blue row: blue of row m is averaged
      pack.blueAveraged(slots.red(rowK), slots.blendedGreen, slots.blueSlots, outputRow(m), width());
    else
      pack.redAveraged(slots.redSlots, slots.blendedGreen, slots.blue(rowK), outputRow(m), width());
    return true;
  }
  // No row follows, so the missing colour comes unaveraged from the slot of the row above. That
  // row exists because packedAccelerated declines heights below 4, which is why the single-row
  // case of the greyscale pass is absent here.
  bool last(std::int32_t m, std::int32_t rowK) const noexcept {
    pack.plain(slots.red(rowK), slots.ring(rowK), slots.blue(rowK), outputRow(m),
               width());
    return true;
  }
};

template <typename Pel>
Status packedAccelerated(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                         std::int32_t srcStride, const PhasePair* phase, Pel* dst,
                         std::int32_t dstStride) {
  return frame::withCleanupList<1>([&](frame::CleanupList<1>& list) -> Status {
    const kernels::KernelTable* k = nullptr;
    // A width of 24 is accepted; 20 is not a multiple of 8 and 8 is too narrow. The verdict is
    // passed on rather than returned here, so that chooseKernels queries the processor first and a
    // failed query is reported ahead of a decline.
    const bool accepted = height >= 4 && kernelsAcceptWidth(width);
    if (const Status s = chooseKernels(list, accepted, k); s != statusOk) return s;
    SlotRows slots;
    if (!createPackedBlock(list, width, &slots)) return list.status();
    const PackedPass<Pel> pass{*k, packKernelsOf<Pel>(*k), slots, *phase, dst, dstStride};
    // The result can be dropped because first, middle and last return true in every case; the
    // planar pass checks it since its copies can fail.
    runRowSchedule(height, src, srcStride, *phase, pass);
    return statusOk;
  });
}

}  // namespace

// The type of dst selects the pel size, and with it the pack kernels.
Status bayerToPacked16Accelerated(std::int32_t width, std::int32_t height,
                                  const std::uint8_t* src, std::int32_t srcStride,
                                  const PhasePair* phase, std::uint16_t* dst,
                                  std::int32_t dstStride) {
  return packedAccelerated(width, height, src, srcStride, phase, dst, dstStride);
}

Status bayerToPacked32Accelerated(std::int32_t width, std::int32_t height,
                                  const std::uint8_t* src, std::int32_t srcStride,
                                  const PhasePair* phase, std::uint32_t* dst,
                                  std::int32_t dstStride) {
  return packedAccelerated(width, height, src, srcStride, phase, dst, dstStride);
}

}  // namespace pxl::bayer
