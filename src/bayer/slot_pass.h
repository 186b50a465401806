// What the slot-based passes (greyscale, packed) share: the split of each
// mosaic row into its own-colour slot and ring slot, and the green of an
// output row.
#pragma once

#include <cstdint>

#include "bayer/accelerated_pass.h"
#include "bayer/kernels/kernels.h"
#include "bayer/row_schedule.h"
#include "bayer/slot_rows.h"

namespace pxl::bayer {

struct SlotPass {
  const kernels::KernelTable& k;
  SlotRows slots;
  std::int32_t p0;

  void split(const std::uint8_t* mosaicRow, std::int32_t, std::int32_t rowK) const noexcept {
    splitInto(k, mosaicRow, rowK, p0, slots.ownColour(rowK), slots.ring(rowK), slots.width);
  }

  // The green of an output row: its ring slot, or the green blend written
  // into the blended-green row.
  const std::uint8_t* green(const OutputRow& row) const noexcept {
    if (row.green == GreenRule::Own) return slots.ring(row.k);
    const GreenBlendRows b = slots.ring.blendOf(row);
    k.blendGreenRowsToScratch(b.outerA, b.outerB, b.middle, slots.blendedGreen, slots.width);
    return slots.blendedGreen;
  }
};

}  // namespace pxl::bayer
