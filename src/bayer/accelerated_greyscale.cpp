// bayerToGreyscaleAccelerated: the greyscale demosaic in one pass with the
// row kernels, byte for byte the portable path's output.
#include <cstdint>

#include "bayer/accelerated_pass.h"
#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "bayer/paths.h"
#include "bayer/slot_rows.h"
#include "frame/cleanup.h"
#include "frame/rows.h"

namespace pxl::bayer {

namespace {

// The scaled weight floor(w * 256 + 0.5), low 9 bits, through the
// runtime's floor; in both 16-bit halves, as the kernels take it. The
// checked weights keep the floor within 0..256.
std::uint32_t doubledScaledWeight(double w) noexcept {
  const std::uint32_t scaled = static_cast<std::uint32_t>(rt_floor(w * 256.0 + 0.5)) & 0x1FFu;
  return scaled | scaled << 16;
}

struct GreyscalePass {
  const kernels::KernelTable& k;
  SlotRows slots;
  PhasePair phase;
  std::uint8_t* dst;
  std::int32_t dstStride;
  std::int32_t height;
  std::uint32_t wr, wg, wb;

  std::int32_t width() const noexcept { return slots.width; }
  std::uint8_t* outputRow(std::int32_t m) const noexcept { return frame::rowAt(dst, m, dstStride); }

  void split(const std::uint8_t* mosaicRow, std::int32_t, std::int32_t rowK) const noexcept {
    splitInto(k, mosaicRow, rowK, phase, slots.ownColour(rowK), slots.ring(rowK), width());
  }
  // Output row 0 after mosaic row 1: green is row 0's own horizontal green
  // Gh[0], for every pattern type.
  bool first(std::int32_t rowK) const noexcept {
    const std::uint8_t* green = slots.ring(rowIndex(0, phase));
    k.greyscaleFromRows(slots.blue(rowK), green, slots.red(rowK), dst, width(), wr, wg, wb);
    return true;
  }
  bool middle(std::int32_t m, std::int32_t rowK) const noexcept {
    k.blendGreenRowsToScratch(slots.ring(rowK), slots.ring(rowK - 2), slots.ring(rowK - 1),
                              slots.blendedGreen, width());
    if ((rowK & 1) != 0)  // output row m is a red row between two blue rows
      k.greyscaleFromRowsBlueAveraged(slots.blueSlots, slots.blendedGreen, slots.red(rowK),
                                      outputRow(m), width(), wr, wg, wb);
    else
      k.greyscaleFromRowsRedAveraged(slots.redSlots, slots.blendedGreen, slots.blue(rowK),
                                     outputRow(m), width(), wr, wg, wb);
    return true;
  }
  // The last row: own colour from its slot, green Gh[h - 1], the missing
  // colour from the slot holding row h - 2. A single row has no such row:
  // its horizontal green stands in, as on the portable path.
  bool last(std::int32_t m, std::int32_t rowK) const noexcept {
    std::uint8_t* green = slots.ring(rowK);
    const std::uint8_t* red = height == 1 && !isRedRow(rowK) ? green : slots.red(rowK);
    const std::uint8_t* blue = height == 1 && isRedRow(rowK) ? green : slots.blue(rowK);
    k.greyscaleFromRows(blue, green, red, outputRow(m), width(), wr, wg, wb);
    return true;
  }
};

}  // namespace

Status bayerToGreyscaleAccelerated(std::int32_t width, std::int32_t height,
                                   const std::uint8_t* src, std::int32_t srcStride,
                                   const PhasePair* phase, double redWeight, double greenWeight,
                                   double blueWeight, std::uint8_t* dst, std::int32_t dstStride) {
  // The weights are scaled first, also when the path then declines.
  const std::uint32_t wr = doubledScaledWeight(redWeight);
  const std::uint32_t wg = doubledScaledWeight(greenWeight);
  const std::uint32_t wb = doubledScaledWeight(blueWeight);
  return frame::withCleanupList<4>([&](frame::CleanupList<4>& list) -> Status {
    const kernels::KernelTable* k = nullptr;
    if (const Status s = chooseKernels(list, kernelsAcceptWidth(width), k); s != statusOk)
      return s;
    SlotRows slots;
    if (!createSlotVectors(list, width, &slots)) return list.status();
    GreyscalePass pass{*k, slots, *phase, dst, dstStride, height, wr, wg, wb};
    runRowSchedule(height, src, srcStride, *phase, pass);
    return statusOk;
  });
}

}  // namespace pxl::bayer
