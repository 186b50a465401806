// The SIMD raw kernel tables this build has (sse2.cpp, avx2.cpp on
// x86-64; neon.cpp on arm64), for the variant list.
#pragma once

#include "frame/compiler.h"
#include "raw/kernels/kernels.h"

namespace pxl::raw::kernels {

#if PXL_ARCH_X86_64
extern const KernelTable sse2Kernels;
extern const KernelTable avx2Kernels;
#endif
#if PXL_ARCH_ARM64
extern const KernelTable neonKernels;
#endif

}  // namespace pxl::raw::kernels
