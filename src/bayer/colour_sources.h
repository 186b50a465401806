// Where an output row of the slot-based paths takes one colour from: a row
// of samples, or the mean of two rows (the missing colour of a row between
// two rows of the other class). The portable greyscale path uses the
// rounded mean, the portable packed paths the truncated one. Emitters are
// templates over these, so choosing a source costs no per-pixel branch.
#pragma once

#include <cstdint>

#include "bayer/model.h"

namespace pxl::bayer {

struct RowSamples {
  const std::uint8_t* row;
  std::uint32_t operator[](std::int32_t c) const noexcept { return row[c]; }
};

struct RoundedMeanRows {
  const std::uint8_t* a;
  const std::uint8_t* b;
  std::uint32_t operator[](std::int32_t c) const noexcept { return mean(a[c], b[c]); }
};

struct TruncatedMeanRows {
  const std::uint8_t* a;
  const std::uint8_t* b;
  std::uint32_t operator[](std::int32_t c) const noexcept {
    return (static_cast<std::uint32_t>(a[c]) + b[c]) >> 1;
  }
};

}  // namespace pxl::bayer
