// Compiler and architecture spellings behind one set of names, so that the
// library builds with GCC, Clang and MSVC, on x86-64 and on arm64.
#pragma once

// Architecture of the build. Every x86-64 compiler has SSE2 (MSVC defines
// no __SSE2__ for x86-64, so the test is on the architecture, not on it).
#if defined(__x86_64__) || defined(_M_X64)
#  define PXL_ARCH_X86_64 1
#else
#  define PXL_ARCH_X86_64 0
#endif
#if defined(__aarch64__) || defined(_M_ARM64)
#  define PXL_ARCH_ARM64 1
#else
#  define PXL_ARCH_ARM64 0
#endif

// A helper that must be inlined into its caller (vector helpers whose
// arguments are registers).
#if defined(_MSC_VER) && !defined(__clang__)
#  define PXL_ALWAYS_INLINE __forceinline
#else
#  define PXL_ALWAYS_INLINE [[gnu::always_inline]] inline
#endif

// Loop unrolling hint for the loop that follows; ignored where unknown.
#define PXL_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#  define PXL_UNROLL(n) PXL_PRAGMA(unroll n)
#elif defined(__GNUC__)
#  define PXL_UNROLL(n) PXL_PRAGMA(GCC unroll n)
#else
#  define PXL_UNROLL(n)
#endif
// The loop that follows unrolled completely: short loops over the
// registers of a vector step (its trip count a constant), which must not
// stay loops over arrays in memory.
#if defined(__clang__)
#  define PXL_UNROLL_ALL PXL_PRAGMA(unroll)
#elif defined(__GNUC__)
#  define PXL_UNROLL_ALL PXL_PRAGMA(GCC unroll 64)
#else
#  define PXL_UNROLL_ALL
#endif
