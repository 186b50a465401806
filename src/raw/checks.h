// The argument checks of the conversions, in their documented order, and
// the per-call values they leave for the driver.
#pragma once

#include <cstdint>

#include "frame/status.h"
#include "pxl/raw.h"
#include "raw/call.h"

namespace pxl::raw {

// Every check of pxlraw_convert, in order; on success fills *call. Reads
// the records and nothing else: no source or output byte, no support-
// runtime call. The grey weights of a mosaic's grey output are checked and
// scaled in the default floating-point environment.
Status checkCall(const pxlraw_Source* source, const pxlraw_Options* options,
                 const pxlraw_Output* output, Call* call) noexcept;

// The colour (0 red, 1 green, 2 blue) of a mosaic's site at row parity
// `rowOdd` and column parity `columnOdd` for phases p0, p1.
constexpr int siteColour(std::int32_t p0, std::int32_t p1, int rowOdd, int columnOdd) noexcept {
  const bool redRow = ((rowOdd + p1) & 1) == 0;
  const bool ownAtEven = redRow == (p0 == 1);
  const int own = redRow ? 0 : 2;
  return (columnOdd == 0) == ownAtEven ? own : 1;
}

}  // namespace pxl::raw
