// The picture-quality rows of the raw kernels in the kernel harness
// (raw_quality_cases.cpp), called from the raw family's comparison.
#pragma once

#include "raw/kernels/kernels.h"

namespace pxltest::kernels {

// gradientRow, matrixRow and curveRow of `variant` against `reference`.
void compareRawQualityRows(const pxl::raw::kernels::KernelTable& variant,
                           const pxl::raw::kernels::KernelTable& reference);

}  // namespace pxltest::kernels
