// The one row schedule of every Bayer path, portable and accelerated.
//
// One pass from the top mosaic row to the bottom, reading each mosaic row
// once; output lags one row behind the input:
//   after mosaic row 1:       output row 0;
//   after mosaic row r >= 2:  output row r - 1;
//   after the last row:       output row h - 1.
// What each output row is made of (the demosaic model's border rules) is
// decided here and handed to the path's pass object as an OutputRow; the
// pass only maps it onto its own storage (slots, ring, planes) and row
// operations (kernels, pel constructors).
#pragma once

#include <cstdint>

#include "bayer/model.h"
#include "frame/rows.h"

namespace pxl::bayer {

// Where an output row's missing colour (the one its mosaic row lacks)
// comes from.
enum class MissingColour {
  Below,    // row 0: the own colour of row 1
  Between,  // 0 < m < h - 1: the mean of rows m - 1 and m + 1
  Above,    // the last row: the own colour of row h - 2
  Green,    // a single row has no neighbour row: its horizontal green Gh[0]
};

// Where an output row's green comes from.
enum class GreenRule {
  Own,    // the row's own horizontal green Gh[m] (row 0, the last row)
  Blend,  // m(Gh[m], m(Gh[m - 1], Gh[m + 1])), rows in between
};

struct OutputRow {
  std::int32_t m;       // output row
  std::int32_t k;       // its row index K = m + p1
  std::int32_t latest;  // row index of the mosaic row split last (m + 1, or m for the last row)
  MissingColour missing;
  GreenRule green;
};

// `pass` provides
//   split(mosaicRow, r, k): the horizontal pass of mosaic row r (index k);
//   emit(const OutputRow&) -> bool: writes an output row; false stops the
//   schedule at once (a failing runtime call, whose status the pass keeps).
// Returns false when an emit stopped.
template <typename Pass>
bool runRowSchedule(std::int32_t height, const std::uint8_t* src, std::int32_t srcStride,
                    const PhasePair& phase, Pass& pass) {
  for (std::int32_t r = 0; r < height; ++r) {
    const std::int32_t k = rowIndex(r, phase);
    pass.split(frame::rowAt(src, r, srcStride), r, k);
    if (r == 1 && !pass.emit(OutputRow{0, k - 1, k, MissingColour::Below, GreenRule::Own}))
      return false;
    if (r >= 2 &&
        !pass.emit(OutputRow{r - 1, k - 1, k, MissingColour::Between, GreenRule::Blend}))
      return false;
  }
  const std::int32_t k = rowIndex(height - 1, phase);
  const MissingColour missing = height == 1 ? MissingColour::Green : MissingColour::Above;
  return pass.emit(OutputRow{height - 1, k, k, missing, GreenRule::Own});
}

}  // namespace pxl::bayer
