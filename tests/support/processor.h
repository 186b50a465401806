// What the processor running the tests can execute, read from the processor
// itself: unlike the runtime's query, PXLRT_CPU_MASK does not narrow it.
#pragma once

#include "frame/compiler.h"

#if PXL_ARCH_X86_64 && defined(_MSC_VER) && !defined(__clang__)
#  include <immintrin.h>
#  include <intrin.h>
#endif
#if PXL_ARCH_ARM64 && defined(__linux__)
#  include <asm/hwcap.h>
#  include <sys/auxv.h>
#endif
#if PXL_ARCH_ARM64 && defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#endif

namespace pxltest {

// Packed integer vectors: SSE2 is part of every x86-64 processor; arm64
// reports Advanced SIMD.
inline bool processorHasPackedInteger() {
#if PXL_ARCH_X86_64
  return true;
#elif PXL_ARCH_ARM64 && defined(__linux__)
  return (getauxval(AT_HWCAP) & HWCAP_ASIMD) != 0;
#elif PXL_ARCH_ARM64 && defined(_WIN32)
  return IsProcessorFeaturePresent(PF_ARM_NEON_INSTRUCTIONS_AVAILABLE) != 0;
#else
  return false;
#endif
}

// AVX2, with the YMM state saved by the operating system.
inline bool processorHasAvx2() {
#if PXL_ARCH_X86_64 && defined(_MSC_VER) && !defined(__clang__)
  int leaf1[4], leaf7[4];
  __cpuid(leaf1, 1);
  __cpuidex(leaf7, 7, 0);
  const bool osxsave = (leaf1[2] >> 27) & 1;
  return osxsave && (_xgetbv(0) & 0x6) == 0x6 && ((leaf7[1] >> 5) & 1) != 0;
#elif PXL_ARCH_X86_64
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

}  // namespace pxltest
