// One conversion as the driver runs it: the records read and checked,
// every per-call value derived once.
#pragma once

#include <cstdint>

#include "pxl/raw.h"
#include "raw/colour.h"
#include "raw/kernels/kernels.h"

namespace pxl::raw {

struct Call {
  // Source.
  std::int32_t width;
  std::int32_t height;
  const std::uint8_t* data;
  std::int64_t stride;
  std::uint32_t bits;
  kernels::Unpacking unpacking;
  bool monochrome;
  std::int32_t p0;  // column phase of the mosaic pattern (t & 1)
  std::int32_t p1;  // row phase (t >> 1)

  // Output.
  std::int32_t format;
  void* planes[3];
  std::int64_t outStride;

  // Processing: the levels of even and odd rows (RowLevels index 0 even
  // columns, 1 odd), whether they change any sample, the grey weights of a
  // mosaic's grey output and the output scaling.
  kernels::RowLevels levels[2];
  bool levelsApply;
  kernels::GreyWeights grey;
  kernels::OutputScale scale;
  // Demosaic method, colour matrix and output curve (colour.h).
  QualityCall quality;
};

}  // namespace pxl::raw
