// The one-pass row schedule of the slot-based portable paths (greyscale and
// packed). Each mosaic row is read once and split into its slots; output
// lags one row behind the input:
//   r = 1:      output row 0 from rows 0 and 1 (green: Gh[0], row 0's own
//               horizontal green);
//   r >= 2:     the green blend of rows r - 2, r - 1, r into the
//               blended-green row, then output row r - 1 with its missing
//               colour the mean of rows r - 2 and r;
//   after:      output row h - 1: own colour and Gh[h - 1] from the last
//               row, missing colour from row h - 2.
// A single row (h = 1) has no row for its missing colour: it takes the
// row's horizontal green Gh[0], so the result never depends on scratch.
//
// `emit(m, red, green, blue)` writes output row m from three colour sources
// (colour_sources.h) and returns false to stop at once, for instance after
// a failing runtime call. `MeanOfRows` is the source type of the missing
// colour of the rows in between. Returns false when an emit stopped.
#pragma once

#include <cstdint>

#include "bayer/colour_sources.h"
#include "bayer/model.h"
#include "bayer/portable_rows.h"
#include "bayer/slot_rows.h"
#include "frame/rows.h"

namespace pxl::bayer {

template <typename MeanOfRows, typename Emit>
bool runSlotSchedule(const SlotRows& rows, std::int32_t height, const std::uint8_t* src,
                     std::int32_t srcStride, const PhasePair& phase, Emit&& emit) {
  const std::int32_t width = rows.width;
  for (std::int32_t r = 0; r < height; ++r) {
    const std::int32_t k = rowIndex(r, phase);
    splitRowByColour(frame::rowAt(src, r, srcStride), width, k, phase.p0, rows.ownColour(k),
                     rows.ring(k));
    if (r == 1) {
      // Rows 0 and 1 carry one colour each; the slots of k hold both.
      const RowSamples green{rows.ring(rowIndex(0, phase))};
      if (!emit(0, RowSamples{rows.red(k)}, green, RowSamples{rows.blue(k)})) return false;
    } else if (r >= 2) {
      // Rows r and r - 2 (ring slots of k and k - 2) around row r - 1.
      blendGreenRow(rows.ring(k), rows.ring(k - 2), rows.ring(k - 1), rows.blendedGreen, width);
      const RowSamples green{rows.blendedGreen};
      const bool goOn =
          isRedRow(k)  // output row r - 1 is a blue row between two red rows
              ? emit(r - 1, MeanOfRows{rows.redSlots, rows.areaRow(rows.redSlots, 1)}, green,
                     RowSamples{rows.blue(k)})
              : emit(r - 1, RowSamples{rows.red(k)}, green,
                     MeanOfRows{rows.blueSlots, rows.areaRow(rows.blueSlots, 1)});
      if (!goOn) return false;
    }
  }
  const std::int32_t k = rowIndex(height - 1, phase);
  const RowSamples green{rows.ring(k)};
  if (height == 1) {
    return isRedRow(k) ? emit(0, RowSamples{rows.red(k)}, green, green)
                       : emit(0, green, green, RowSamples{rows.blue(k)});
  }
  return emit(height - 1, RowSamples{rows.red(k)}, green, RowSamples{rows.blue(k)});
}

}  // namespace pxl::bayer
