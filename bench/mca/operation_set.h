// The operation set a bench/mca loop file is compiled for (bench/mca/run.sh
// builds each file four times): Neon on arm64 (Neon2 with PXL_MCA_NEON2),
// Avx2 with -mavx2, Sse2 otherwise, as pxl::mca::O. Not part of the
// library or its tests.
#pragma once

#include "frame/compiler.h"
#if PXL_ARCH_ARM64
#  include "frame/simd/neon.h"
#  include "frame/simd/neon2.h"
#elif defined(__AVX2__)
#  include "frame/simd/avx2.h"
#else
#  include "frame/simd/sse2.h"
#endif

namespace pxl::mca {
#if PXL_ARCH_ARM64 && defined(PXL_MCA_NEON2)
using O = pxl::simd::Neon2;
#elif PXL_ARCH_ARM64
using O = pxl::simd::Neon;
#elif defined(__AVX2__)
using O = pxl::simd::Avx2;
#else
using O = pxl::simd::Sse2;
#endif
}  // namespace pxl::mca
