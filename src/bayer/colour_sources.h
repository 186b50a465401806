// Where the portable packed paths take one colour of a pel from: a row of
// samples, or the truncated mean of two rows (the missing colour of a row
// between two rows of the other class). Chosen once per row, so choosing a
// source costs no per-pixel branch.
#pragma once

#include <cstdint>

#include "bayer/slot_rows.h"

namespace pxl::bayer {

struct RowSamples {
  const std::uint8_t* row;
  std::uint32_t operator[](std::int32_t c) const noexcept { return row[c]; }
};

struct TruncatedMeanRows {
  const std::uint8_t* a;
  const std::uint8_t* b;
  std::uint32_t operator[](std::int32_t c) const noexcept {
    return (static_cast<std::uint32_t>(a[c]) + b[c]) >> 1;
  }
};

// Calls f(red, blue) with the sources of an output row's red and blue; the
// paired colour is MeanOfRows over its two slots, `width` bytes apart.
template <typename MeanOfRows, typename F>
auto withColourSources(const SlotColours& c, std::int32_t width, F&& f) {
  switch (c.paired) {
    case PairedColour::Red:
      return f(MeanOfRows{c.red, c.red + width}, RowSamples{c.blue});
    case PairedColour::Blue:
      return f(RowSamples{c.red}, MeanOfRows{c.blue, c.blue + width});
    case PairedColour::None:
      break;
  }
  return f(RowSamples{c.red}, RowSamples{c.blue});
}

}  // namespace pxl::bayer
