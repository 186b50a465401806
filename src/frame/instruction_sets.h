// The instruction sets the library has kernels for, and the choice of a
// kernel variant from a family's variant list. Family-agnostic: every
// family with a kernels/ room (a table type, a scalar reference and one
// file per instruction set) lists its variants as KernelVariant<Table>,
// widest first with the scalar reference last, and picks with pick() once
// per call.
//
// An instruction set is its name (also the prefix of its kernel files,
// kernels/<name>*.cpp, which cmake/kernels.cmake compiles with the set's
// compiler options and only on its architecture) and the processor-feature
// flags of the runtime record that a processor must report to run it.
#pragma once

#include <cstdint>
#include <span>

#include "frame/compiler.h"
#include "pxl/pxlrt.h"

namespace pxl::frame {

struct InstructionSet {
  const char* name;
  std::uint32_t requiredFlags;  // RT_CPU_* bits, all of which must be set
};

// x86-64.
inline constexpr InstructionSet sse2{"sse2", RT_CPU_PACKED_INTEGER};
inline constexpr InstructionSet avx2{"avx2", RT_CPU_PACKED_INTEGER | RT_CPU_AVX2};
// arm64: Advanced SIMD, which the runtime reports as packed integers.
inline constexpr InstructionSet neon{"neon", RT_CPU_PACKED_INTEGER};

// A family's plain reference kernels: they run anywhere, so no record is
// needed for them and allows() never picks them by itself.
inline constexpr InstructionSet scalar{"scalar", 0};

// The flags every processor of the build's architecture has (SSE2 is part
// of x86-64, Advanced SIMD of AArch64): a family whose processor query
// failed picks with these.
inline constexpr std::uint32_t kBaselineFlags =
    PXL_ARCH_X86_64 || PXL_ARCH_ARM64 ? RT_CPU_PACKED_INTEGER : 0u;

// Whether a processor with `flags` runs `set`; never true of the scalar
// reference, which needs no flag.
constexpr bool allows(std::uint32_t flags, const InstructionSet& set) noexcept {
  return set.requiredFlags != 0 && (flags & set.requiredFlags) == set.requiredFlags;
}

// Whether `set` is a family's scalar reference.
constexpr bool isScalar(const InstructionSet& set) noexcept { return set.requiredFlags == 0; }

template <typename Table>
struct KernelVariant {
  InstructionSet set;
  const Table* table;
};

// The variant of this call: the first of `variants` (widest first, the
// scalar reference last) whose instruction set `flags` allows, else the
// last one, the scalar reference, which runs anywhere. A family whose
// accelerated paths decline when no set runs tests isScalar() of the
// result's set.
template <typename Table>
const KernelVariant<Table>& pick(std::span<const KernelVariant<Table>> variants,
                                 std::uint32_t flags) noexcept {
  for (const KernelVariant<Table>& v : variants)
    if (allows(flags, v.set)) return v;
  return variants.back();
}

// Older forms, kept until every family picks with pick().
// The first variant of `variants` (widest first) whose instruction set the
// record allows, or null when none is: the accelerated paths then decline.
template <typename Table>
const Table* widestAllowed(std::span<const KernelVariant<Table>> variants,
                           const rt_CpuFeatures& features) noexcept {
  for (const KernelVariant<Table>& v : variants)
    if (allows(features.flags, v.set)) return v.table;
  return nullptr;
}

// The first variant of `variants` (widest first) whose instruction set
// `flags` allows, or `fallback` (a family's scalar reference) when none is.
template <typename Table>
const Table& widestAllowedOr(std::span<const KernelVariant<Table>> variants, std::uint32_t flags,
                             const Table& fallback) noexcept {
  for (const KernelVariant<Table>& v : variants)
    if (allows(flags, v.set)) return *v.table;
  return fallback;
}

}  // namespace pxl::frame
