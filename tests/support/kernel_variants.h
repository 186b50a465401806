// The one harness of the kernel variants. Every family lists its variants
// widest first with its scalar reference last (frame::KernelVariant); the
// harness turns each list into
//   - one check per SIMD variant, which runs every case of the family
//     against the reference and is skipped when the runtime's processor
//     record does not allow the variant's instruction set, and
//   - the family's choice: its list and the variant its pick function
//     gives for a set of processor flags, to test the list's order and the
//     pick against the widest variant the flags allow.
// A family adds itself in tests/kernels/families.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "frame/instruction_sets.h"
#include "pxl/pxlrt.h"

namespace pxltest::kernels {

// The processor record as the runtime reports it to the library (narrowed
// by PXLRT_CPU_MASK); no flag at all when the query fails.
inline std::uint32_t recordFlags() {
  rt_CpuFeatures features{};
  return rt_queryCpuFeatures(&features) < 0 ? 0u : features.flags;
}

// Whether the record lets `set` run here (the scalar reference runs
// everywhere).
inline bool recordRuns(const pxl::frame::InstructionSet& set) {
  return pxl::frame::isScalar(set) || pxl::frame::allows(recordFlags(), set);
}

// Every combination of the runtime's RT_CPU_ flags is a subset of this.
inline constexpr std::uint32_t kAllCpuFlags = RT_CPU_PACKED_INTEGER | RT_CPU_AVX2;

// One SIMD variant of one family, checked against the family's reference.
struct VariantCheck {
  std::string family;
  pxl::frame::InstructionSet set;
  std::function<void()> compare;  // every case of the family, gtest assertions
};

// The checks of one family's list: every variant but the last (the
// reference) against the last.
template <typename Table>
std::vector<VariantCheck> variantChecks(
    const char* family, std::span<const pxl::frame::KernelVariant<Table>> list,
    void (*compare)(const Table& variant, const Table& reference)) {
  std::vector<VariantCheck> out;
  if (list.empty()) return out;
  const Table* reference = list.back().table;
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    const Table* table = list[i].table;
    out.push_back({family, list[i].set, [compare, table, reference] { compare(*table, *reference); }});
  }
  return out;
}

// A variant as the choice tests see it: its set and its table's address.
struct ListedVariant {
  pxl::frame::InstructionSet set;
  const void* table;
};

// One family's kernel choice.
struct FamilyChoice {
  std::string family;
  std::vector<ListedVariant> list;  // variants(), in order
  const void* reference;            // the family's scalar reference table
  // The table the family's pick gives for a processor with `flags`.
  std::function<const void*(std::uint32_t flags)> pick;
};

template <typename Table>
std::vector<ListedVariant> listed(std::span<const pxl::frame::KernelVariant<Table>> list) {
  std::vector<ListedVariant> out;
  for (const auto& v : list) out.push_back({v.set, v.table});
  return out;
}

// The widest variant of `list` that `flags` allows, found without trusting
// the list's order: the allowed variant whose required flags hold every
// other allowed variant's (the one with most flags); the scalar reference
// (the entry without flags) when `flags` allows none. Null when the list
// has no such variant.
inline const ListedVariant* widestAllowed(const std::vector<ListedVariant>& list,
                                          std::uint32_t flags) {
  const ListedVariant* widest = nullptr;
  for (const ListedVariant& v : list) {
    if (!pxl::frame::allows(flags, v.set)) continue;
    if (widest == nullptr ||
        (v.set.requiredFlags & widest->set.requiredFlags) == widest->set.requiredFlags)
      widest = &v;
  }
  if (widest != nullptr) return widest;
  for (const ListedVariant& v : list)
    if (pxl::frame::isScalar(v.set)) return &v;
  return nullptr;
}

// Whether the executable runs the scalar reference behind every choice
// (tests/support/scalar_kernel_choice.cpp) instead of the library's own
// (tests/support/library_kernel_choice.cpp).
bool kernelChoiceIsScalar();

}  // namespace pxltest::kernels
