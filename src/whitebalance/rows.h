// The row driver shared by the whole-image and chunk conversions: scales
// gains and weights once, classifies the two row parities, picks each row's
// vertical neighbours and runs the row kernel top to bottom.
//
// Neighbour rows, for a request of height h:
//   row 0 above:     rowAbove; else row 1; else (h = 1) rowBelow; else row 0;
//   row h - 1 below: rowBelow; else the row used above it;
//   all other neighbours are the adjacent rows of the request.
// Nothing outside the request's rows and the given neighbour rows is read.
#pragma once

#include "whitebalance/request.h"

namespace pxl::whitebalance {

// The arguments have passed the checks; the conversion cannot fail.
void convertBalancedRows(const RGBIRequest& request) noexcept;

}  // namespace pxl::whitebalance
