// The scratch rows of the Bayer paths: the four-row green ring (every
// path), and for the slot-based paths (greyscale and packed) two red
// slots, two blue slots and the blended-green row. Row n of an area lies
// n * width bytes after the area's first row; the slot of a mosaic row
// follows from its row index K (model.h), so the red slots always hold the
// two most recent red rows, the blue slots the two most recent blue rows,
// the ring the four most recent horizontal green rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "bayer/row_schedule.h"
#include "frame/cleanup.h"

namespace pxl::bayer {

// Row `n` of an area of rows `width` bytes long; 64-bit offset.
inline std::uint8_t* areaRow(std::uint8_t* area, std::int32_t n, std::int32_t width) noexcept {
  return area + static_cast<std::ptrdiff_t>(n) * width;
}

// The rows of an output row's green blend: the horizontal greens of rows
// m + 1 and m - 1 (outer) and of row m (middle).
using GreenBlendRows = kernels::GreenRows;

struct GreenRing {
  std::uint8_t* rows = nullptr;
  std::int32_t width = 0;

  // The ring slot of row index k: Gh of that mosaic row.
  std::uint8_t* operator()(std::int32_t k) const noexcept {
    return areaRow(rows, ringSlot(k), width);
  }
  GreenBlendRows blendOf(const OutputRow& row) const noexcept {
    return {(*this)(row.latest), (*this)(row.latest - 2), (*this)(row.latest - 1)};
  }
  // The output row's green as rows to blend: the blend in between, the
  // row's own green (three times) at row 0 and at the last row.
  GreenBlendRows greenOf(const OutputRow& row) const noexcept {
    if (row.green == GreenRule::Blend) return blendOf(row);
    const std::uint8_t* own = (*this)(row.k);
    return {own, own, own};
  }
};

// Which colour of an output row is the mean of the two slots of its area.
enum class PairedColour { None, Red, Blue };

// Red and blue of one output row: a slot row each, except that the paired
// colour points at the first of its two slots.
struct SlotColours {
  const std::uint8_t* red;
  const std::uint8_t* blue;
  PairedColour paired;
};

struct SlotRows {
  std::uint8_t* redSlots = nullptr;
  GreenRing ring;
  std::uint8_t* blueSlots = nullptr;
  std::uint8_t* blendedGreen = nullptr;
  std::int32_t width = 0;

  // The red slot and blue slot that row index k selects: the most recent
  // red row and blue row with an index up to k.
  std::uint8_t* red(std::int32_t k) const noexcept { return areaRow(redSlots, redSlot(k), width); }
  std::uint8_t* blue(std::int32_t k) const noexcept {
    return areaRow(blueSlots, blueSlot(k), width);
  }
  // The slot that receives the own-colour row of row k.
  std::uint8_t* ownColour(std::int32_t k) const noexcept {
    return isRedRow(k) ? red(k) : blue(k);
  }

  // Red and blue of an output row. At row 0 and at the last row the slots
  // of the latest mosaic row hold the row and its one neighbour; in
  // between, the missing colour is the mean of the slot pair (rows m - 1
  // and m + 1); a single row takes its horizontal green for it.
  SlotColours coloursOf(const OutputRow& row) const noexcept {
    switch (row.missing) {
      case MissingColour::Between:
        return isRedRow(row.k) ? SlotColours{red(row.latest), blueSlots, PairedColour::Blue}
                               : SlotColours{redSlots, blue(row.latest), PairedColour::Red};
      case MissingColour::Green:
        return isRedRow(row.k) ? SlotColours{red(row.k), ring(row.k), PairedColour::None}
                               : SlotColours{ring(row.k), blue(row.k), PairedColour::None};
      case MissingColour::Below:
      case MissingColour::Above:
        break;
    }
    return {red(row.latest), blue(row.latest), PairedColour::None};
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
  rows->ring.width = width;
  return list.create(2 * w, &rows->redSlots) && list.create(4 * w, &rows->ring.rows) &&
         list.create(2 * w, &rows->blueSlots) && list.create(w, &rows->blendedGreen);
}

}  // namespace pxl::bayer
