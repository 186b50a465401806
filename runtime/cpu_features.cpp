// Processor-feature detection. Flags are derived from CPUID (and XGETBV for
// the register state the operating system saves) on x86-64, and from the
// operating system's report of Advanced SIMD on arm64. They can only be
// narrowed by PXLRT_CPU_MASK, never widened, so a flag is never set for a
// feature the processor lacks.
#include <cstdlib>
#include <cstring>

#include "core.h"
#include "cpu_mask.h"

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#endif

#if defined(__aarch64__) || defined(_M_ARM64)
#  define PXLRT_ARM64 1
#  if defined(__linux__)
#    include <asm/hwcap.h>
#    include <sys/auxv.h>
#  endif
#endif

#if defined(__x86_64__) || defined(_M_X64)
#  if defined(_MSC_VER)
#    include <immintrin.h>
#    include <intrin.h>
#  else
#    include <cpuid.h>
#  endif
#  define PXLRT_X86_64 1
#endif

namespace pxlrt::core {

namespace {

#if defined(PXLRT_X86_64)

struct CpuidRegisters {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

CpuidRegisters cpuid(unsigned leaf, unsigned subleaf) noexcept {
  CpuidRegisters r;
#  if defined(_MSC_VER)
  int out[4];
  __cpuidex(out, static_cast<int>(leaf), static_cast<int>(subleaf));
  r.eax = static_cast<unsigned>(out[0]);
  r.ebx = static_cast<unsigned>(out[1]);
  r.ecx = static_cast<unsigned>(out[2]);
  r.edx = static_cast<unsigned>(out[3]);
#  else
  __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
#  endif
  return r;
}

unsigned long long readXcr0() noexcept {
#  if defined(_MSC_VER)
  return _xgetbv(0);
#  else
  unsigned eax = 0, edx = 0;
  __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
  return (static_cast<unsigned long long>(edx) << 32) | eax;
#  endif
}

#endif

// PXLRT_CPU_MASK as a mask (parseCpuMask: decimal or 0x hex, 32 bits);
// false when it is unset or not one. Windows reads the process environment itself
// rather than a C runtime's copy of it, which a DLL need not share with its
// host.
bool cpuMaskFromEnvironment(std::uint32_t* mask) noexcept {
#if defined(_WIN32)
  char text[64];
  const DWORD n = GetEnvironmentVariableA("PXLRT_CPU_MASK", text, sizeof text);
  if (n == 0 || n >= sizeof text) return false;
#else
  const char* text = std::getenv("PXLRT_CPU_MASK");
  if (text == nullptr || *text == '\0') return false;
#endif
  return parseCpuMask(text, mask);
}

}  // namespace

std::uint32_t detectCpuFlags() noexcept {
  std::uint32_t flags = 0;
#if defined(PXLRT_X86_64)
  const unsigned maxLeaf = cpuid(0, 0).eax;
  if (maxLeaf < 1) return 0;
  const CpuidRegisters leaf1 = cpuid(1, 0);
  const bool sse2 = (leaf1.edx >> 26) & 1u;
  if (sse2) flags |= RT_CPU_PACKED_INTEGER;
  const bool osxsave = (leaf1.ecx >> 27) & 1u;
  const bool avx = (leaf1.ecx >> 28) & 1u;
  if (sse2 && osxsave && avx && maxLeaf >= 7) {
    // XMM (bit 1) and YMM (bit 2) state must both be saved by the OS.
    const bool ymmSaved = (readXcr0() & 0x6u) == 0x6u;
    const bool avx2 = (cpuid(7, 0).ebx >> 5) & 1u;
    if (ymmSaved && avx2) flags |= RT_CPU_AVX2;
  }
#elif defined(PXLRT_ARM64)
  // Advanced SIMD is part of AArch64, but the operating system says
  // whether it runs (a kernel may leave it off).
#  if defined(__linux__)
  if ((getauxval(AT_HWCAP) & HWCAP_ASIMD) != 0) flags |= RT_CPU_PACKED_INTEGER;
#  elif defined(_WIN32)
  if (IsProcessorFeaturePresent(PF_ARM_NEON_INSTRUCTIONS_AVAILABLE)) flags |= RT_CPU_PACKED_INTEGER;
#  endif
#endif
  return flags;
}

std::uint32_t availableCpuFlags() noexcept {
  // Computed once; a function-local static is initialised exactly once,
  // before any reader sees it, so no "not yet known" value is ever read.
  static const std::uint32_t flags = [] {
    std::uint32_t f = detectCpuFlags();
    if (std::uint32_t mask = 0; cpuMaskFromEnvironment(&mask)) f &= mask;
    // A wider flag is only meaningful together with the baseline one.
    if ((f & RT_CPU_PACKED_INTEGER) == 0) f = 0;
    return f;
  }();
  return flags;
}

std::int32_t queryCpuFeatures(rt_CpuFeatures* features) noexcept {
  std::memset(features, 0, sizeof *features);
  features->flags = availableCpuFlags();
  return RT_STATUS_OK;
}

}  // namespace pxlrt::core
