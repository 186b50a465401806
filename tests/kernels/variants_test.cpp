// The one harness of every family's kernel variants: each SIMD variant of
// each family's list runs every case of its family against the scalar
// reference (the cases are in <family>_cases.cpp), skipped when the
// runtime's processor record does not allow its instruction set; and each
// family's list and pick are tested against the widest variant a set of
// processor flags allows.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "families.h"
#include "frame/compiler.h"
#include "frame/instruction_sets.h"
#include "kernel_variants.h"

namespace pxltest::kernels {
// Test names and failure messages show a check by family and set.
void PrintTo(const VariantCheck& c, std::ostream* os) { *os << c.family << " " << c.set.name; }
void PrintTo(const FamilyChoice& c, std::ostream* os) { *os << c.family; }
}  // namespace pxltest::kernels

namespace {

using pxltest::kernels::FamilyChoice;
using pxltest::kernels::ListedVariant;
using pxltest::kernels::VariantCheck;

std::vector<VariantCheck> everyVariant() {
  std::vector<VariantCheck> all;
  for (auto&& family : {pxltest::kernels::yuvVariantChecks(), pxltest::kernels::bayerVariantChecks(),
                        pxltest::kernels::whiteBalanceVariantChecks(),
                        pxltest::kernels::rawVariantChecks()})
    all.insert(all.end(), family.begin(), family.end());
  return all;
}

class KernelVariant : public ::testing::TestWithParam<VariantCheck> {};

TEST_P(KernelVariant, MatchesTheScalarReferenceAndTouchesOnlyItsRows) {
  const VariantCheck& check = GetParam();
  if (!pxltest::kernels::recordRuns(check.set))
    GTEST_SKIP() << check.family << " " << check.set.name
                 << ": the processor record does not allow this instruction set";
  check.compare();
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KernelVariant);  // an architecture with no set
INSTANTIATE_TEST_SUITE_P(Families, KernelVariant, ::testing::ValuesIn(everyVariant()),
                         [](const ::testing::TestParamInfo<VariantCheck>& info) {
                           return info.param.family + "_" + info.param.set.name;
                         });

class KernelChoice : public ::testing::TestWithParam<FamilyChoice> {};

// The list runs from widest to narrowest: each variant's required flags
// hold all of the next one's and more (a variant needing no more than a
// later one would hide it from the pick), and the scalar reference, which
// needs none, is last and only last. Names are distinct.
TEST_P(KernelChoice, ListIsWidestFirstWithTheScalarReferenceLast) {
  const FamilyChoice& family = GetParam();
  const std::vector<ListedVariant>& list = family.list;
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(pxl::frame::isScalar(list.back().set)) << "the scalar reference comes last";
  EXPECT_EQ(list.back().table, family.reference) << "the last variant is the scalar reference";
  std::set<std::string> names;
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_TRUE(names.insert(list[i].set.name).second) << list[i].set.name << " twice";
    if (i + 1 == list.size()) break;
    const std::uint32_t mine = list[i].set.requiredFlags, next = list[i + 1].set.requiredFlags;
    EXPECT_FALSE(pxl::frame::isScalar(list[i].set)) << list[i].set.name << " before the end";
    EXPECT_TRUE((mine & next) == next && mine != next)
        << list[i].set.name << " (flags " << mine << ") before " << list[i + 1].set.name
        << " (flags " << next << "): not wider";
  }
}

// For every set of flags the runtime can report, the pick is the widest
// variant those flags allow, and the scalar reference when they allow
// none (no packed-integer flag: AVX2 alone reports no feature).
TEST_P(KernelChoice, PickIsTheWidestVariantTheFlagsAllow) {
  const FamilyChoice& family = GetParam();
  if (pxltest::kernels::kernelChoiceIsScalar())
    GTEST_SKIP() << "this build runs the scalar reference behind every choice";
  for (std::uint32_t flags = 0; flags <= pxltest::kernels::kAllCpuFlags; ++flags) {
    const ListedVariant* widest = pxltest::kernels::widestAllowed(family.list, flags);
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(family.pick(flags), widest->table) << "flags " << flags << ": expected "
                                                  << widest->set.name;
    if ((flags & RT_CPU_PACKED_INTEGER) == 0) {
      EXPECT_EQ(family.pick(flags), family.reference) << "flags " << flags;
    }
  }
}

// The name of the variant `table` is in the family's list.
std::string nameOf(const FamilyChoice& family, const void* table) {
  for (const ListedVariant& v : family.list)
    if (v.table == table) return v.set.name;
  return "(not listed)";
}

// Fixed picks of every build: the baseline flags (what a failed processor
// query stands for in the families that cannot fail) give the
// architecture's baseline set, packed integers and AVX2 the widest one.
TEST_P(KernelChoice, BaselineAndWidestPicksByName) {
  const FamilyChoice& family = GetParam();
  if (pxltest::kernels::kernelChoiceIsScalar())
    GTEST_SKIP() << "this build runs the scalar reference behind every choice";
  const auto pickName = [&](std::uint32_t flags) { return nameOf(family, family.pick(flags)); };
  EXPECT_EQ(pickName(0), "scalar");
  EXPECT_EQ(pickName(RT_CPU_AVX2), "scalar") << "AVX2 without the packed-integer flag";
#if PXL_ARCH_X86_64
  EXPECT_EQ(pickName(pxl::frame::kBaselineFlags), "sse2");
  EXPECT_EQ(pickName(RT_CPU_PACKED_INTEGER), "sse2");
  EXPECT_EQ(pickName(RT_CPU_PACKED_INTEGER | RT_CPU_AVX2), "avx2");
#elif PXL_ARCH_ARM64
  EXPECT_EQ(pickName(pxl::frame::kBaselineFlags), "neon");
  EXPECT_EQ(pickName(RT_CPU_PACKED_INTEGER), "neon");
  EXPECT_EQ(pickName(RT_CPU_PACKED_INTEGER | RT_CPU_AVX2), "neon");
#else
  EXPECT_EQ(pickName(pxl::frame::kBaselineFlags), "scalar");
#endif
}

INSTANTIATE_TEST_SUITE_P(Families, KernelChoice,
                         ::testing::Values(pxltest::kernels::yuvChoice(),
                                           pxltest::kernels::bayerChoice(),
                                           pxltest::kernels::whiteBalanceChoice(),
                                           pxltest::kernels::rawChoice()),
                         [](const ::testing::TestParamInfo<FamilyChoice>& info) {
                           return info.param.family;
                         });

}  // namespace
