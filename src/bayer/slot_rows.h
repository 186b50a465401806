// The scratch rows of the slot-based Bayer paths (greyscale and packed):
// two red slots, the four-row green ring, two blue slots and the
// blended-green row. Row n of an area lies n * width bytes after the
// area's first row; the slot of a mosaic row follows from its row index K
// (model.h), so the red slots always hold the two most recent red rows, the
// blue slots the two most recent blue rows, the ring the four most recent
// horizontal green rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bayer/model.h"
#include "frame/cleanup.h"

namespace pxl::bayer {

struct SlotRows {
  std::uint8_t* redSlots = nullptr;
  std::uint8_t* greenRing = nullptr;
  std::uint8_t* blueSlots = nullptr;
  std::uint8_t* blendedGreen = nullptr;
  std::int32_t width = 0;

  // Row `n` of an area; 64-bit offset.
  std::uint8_t* areaRow(std::uint8_t* area, std::int32_t n) const noexcept {
    return area + static_cast<std::ptrdiff_t>(n) * width;
  }
  // The red slot, ring slot and blue slot that row index k selects.
  std::uint8_t* red(std::int32_t k) const noexcept { return areaRow(redSlots, redSlot(k)); }
  std::uint8_t* ring(std::int32_t k) const noexcept { return areaRow(greenRing, ringSlot(k)); }
  std::uint8_t* blue(std::int32_t k) const noexcept { return areaRow(blueSlots, blueSlot(k)); }
  // The slot that receives the own-colour row of row k.
  std::uint8_t* ownColour(std::int32_t k) const noexcept {
    return isRedRow(k) ? red(k) : blue(k);
  }
};

// The greyscale paths' scratch: four byte vectors created in the order red
// slots (2 rows), green ring (4), blue slots (2), blended-green row (1),
// each registered in `list`. False when a runtime call failed (its status
// is in the list).
template <int N>
bool createSlotVectors(frame::CleanupList<N>& list, std::int32_t width, SlotRows* rows) {
  static_assert(N >= 4, "the slot vectors need four cleanup entries");
  const std::int64_t w = width;
  rows->width = width;
  return list.create(2 * w, &rows->redSlots) && list.create(4 * w, &rows->greenRing) &&
         list.create(2 * w, &rows->blueSlots) && list.create(w, &rows->blendedGreen);
}

}  // namespace pxl::bayer
