// The white-balance row kernels: every SIMD variant the processor can run
// against the scalar reference, on random rows of every width from 1 to
// 300 and some large ones, for every row class and a table of gains and
// weights that sit on the vector code's boundaries (16-bit weights, the
// narrow 16-bit intensity sums, the gain factors whose products pass the
// signed pack). Each source row ends at a protected page, and in a second
// pass starts right after one, so a read past either end of the row
// faults; the four destination rows have canaries before and after them
// and start from a different canary for each variant, so unwritten and
// over-written bytes both show. A variant runs the rows it declares free
// of the balanced-sample table on a table whose every entry is wrong. Also
// the one choice of kernel table.
//
// The variants are called through their tables directly, whatever the
// runtime's CPU mask says, so every run of the suite tests all of them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "guarded_buffer.h"
#include "machine_flags.h"
#include "random_bytes.h"
#include "whitebalance/balance_tables.h"
#include "whitebalance/kernels/kernels.h"

namespace pxl::whitebalance::kernels {
// Test names and failure messages show a variant by its name.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.set.name; }
}  // namespace pxl::whitebalance::kernels

namespace {

namespace wb = pxl::whitebalance;
using wb::kernels::BalancedRowClass;
using wb::kernels::KernelTable;
using wb::kernels::Variant;

// Scaled gains (0 .. 65536) and scaled weights, as the driver hands them
// to buildBalanceTables.
struct ScaledBalance {
  const char* what;
  std::int32_t gains[3];
  std::int64_t weights[3];
};

const ScaledBalance kBalances[] = {
    {"neutral", {256, 256, 256}, {64, 128, 64}},
    {"common", {410, 256, 333}, {77, 150, 29}},
    // Weights 128, -127, 0 scale to 32768 and -32512: the first does not
    // fit 16 bits signed, and read as 16 bits it would be -32768.
    {"weight 32768", {256, 256, 256}, {32768, -32512, 0}},
    {"weight -32768", {256, 256, 256}, {-32768, 32512, 512}},
    {"weights 32767, -32768", {256, 300, 256}, {32767, -32768, 257}},
    {"weight -32769", {256, 256, 256}, {-32769, 33025, 0}},
    {"weight 2^24", {256, 256, 256}, {1 << 24, -(1 << 24), 256}},
    // The narrow intensity sums hold 257 * 255 and no more.
    {"weight sum 257", {256, 256, 256}, {257, 0, 0}},
    // Byte weights (0 .. 255) with the largest narrow sum, and the first
    // weight past a byte.
    {"byte weights, sum 257", {256, 256, 256}, {255, 2, 0}},
    {"weight 256", {300, 256, 256}, {1, 256, 0}},
    {"weight sum 258", {256, 256, 256}, {129, 129, 0}},
    {"weights 86 each", {256, 256, 256}, {86, 86, 86}},
    {"weight -1", {256, 256, 256}, {-1, 129, 128}},
    {"negative sum", {256, 256, 256}, {-256, 384, 128}},
    // Gain factors up to 32767 keep (x << 8) * F >> 16 within the signed
    // pack; from 32768 on the products are limited first. 32896 is the
    // largest factor whose products stay below 32768, 32897 the first whose
    // product with 255 reaches it.
    {"gains 32767", {32767, 32767, 1}, {85, 85, 86}},
    {"gains 32768", {32768, 256, 32768}, {85, 85, 86}},
    {"gains 32896, 32897", {32896, 32897, 256}, {85, 85, 86}},
    {"gains 65535, 65536", {65535, 65536, 0}, {64, 128, 64}},
    {"gains 0, 1, 2", {0, 1, 2}, {256, 0, 0}},
    {"gains 255, 257", {255, 257, 256}, {64, 128, 64}},
};

// The contents of a source row: random bytes, all white, or random
// extremes (0, 1, 254, 255), where saturations meet.
enum class Content { Random, White, Extremes };

void fill(std::uint8_t* row, std::int32_t width, Content content) {
  for (std::int32_t c = 0; c < width; ++c) {
    switch (content) {
      case Content::Random: row[c] = static_cast<std::uint8_t>(pxltest::randomInt(0, 255)); break;
      case Content::White: row[c] = 255; break;
      case Content::Extremes: {
        static constexpr std::uint8_t kValues[] = {0, 1, 254, 255};
        row[c] = kValues[pxltest::randomInt(0, 3)];
        break;
      }
    }
  }
}

std::vector<std::int32_t> testedWidths() {
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 1; w <= 300; ++w) widths.push_back(w);
  for (std::int32_t w : {511, 512, 513, 1000, 2047, 4099}) widths.push_back(w);
  return widths;
}

constexpr std::size_t kMargin = 64;

// The four destination rows of one kernel call, each between two canary
// margins.
struct CanaryPlanes {
  CanaryPlanes(std::int32_t width, std::uint8_t canary)
      : width(static_cast<std::size_t>(width)), canary(canary) {
    for (auto& p : bytes) p.assign(kMargin + this->width + kMargin, canary);
  }
  wb::kernels::BalancedRowPlanes planes() {
    return {bytes[0].data() + kMargin, bytes[1].data() + kMargin, bytes[2].data() + kMargin,
            bytes[3].data() + kMargin};
  }
  std::vector<std::uint8_t> written(int p) const {
    const auto first = bytes[p].begin() + static_cast<std::ptrdiff_t>(kMargin);
    return {first, first + static_cast<std::ptrdiff_t>(width)};
  }
  bool marginsIntact() const {
    for (const auto& p : bytes)
      for (std::size_t i = 0; i < p.size(); ++i)
        if ((i < kMargin || i >= kMargin + width) && p[i] != canary) return false;
    return true;
  }
  std::size_t width;
  std::uint8_t canary;
  std::array<std::vector<std::uint8_t>, 4> bytes;
};

// What the processor itself can run, independent of PXLRT_CPU_MASK.
bool processorRuns(const Variant& v) { return pxltest::machineRuns(v); }

std::vector<Variant> simdVariants() {
  std::vector<Variant> out;
  for (const Variant& v : wb::kernels::variants())
    if (v.table != &wb::kernels::scalarKernels) out.push_back(v);
  return out;
}

class WhiteBalanceKernelEquality : public ::testing::TestWithParam<Variant> {};

TEST_P(WhiteBalanceKernelEquality, MatchesScalarReferenceAndTouchesOnlyItsRows) {
  const Variant& variant = GetParam();
  if (!processorRuns(variant)) GTEST_SKIP() << variant.set.name << " not supported here";
  const BalancedRowClass classes[4] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const std::int32_t width : testedWidths())
    for (const pxltest::GuardAt guard : {pxltest::GuardAt::End, pxltest::GuardAt::Start}) {
      // Rows above, current and below, each touching a protected page.
      std::vector<pxltest::GuardedBuffer> rows;
      for (int r = 0; r < 3; ++r) rows.emplace_back(static_cast<std::size_t>(width), guard);
      for (const ScaledBalance& balance : kBalances) {
        wb::BalanceTables tables;
        wb::buildBalanceTables(balance.gains, balance.weights, tables);
        // Rows the variant declares free of the sample table get a table
        // with every entry wrong, so reading it shows.
        wb::BalanceTables variantTables = tables;
        if (const auto free = variant.table->widthWithoutSampleTable; free && width >= *free)
          for (auto& colour : variantTables.balanced)
            for (std::uint8_t& v : colour) v = static_cast<std::uint8_t>(~v);
        const auto content = static_cast<Content>(pxltest::randomInt(0, 2));
        for (auto& row : rows) fill(row.data(), width, content);
        // Now and then the driver passes one row as both neighbours.
        const bool sameNeighbours = pxltest::randomInt(0, 3) == 0;
        const wb::kernels::BalancedRowSource source{
            rows[0].data(), rows[1].data(), sameNeighbours ? rows[0].data() : rows[2].data()};
        for (const BalancedRowClass rowClass : classes) {
          SCOPED_TRACE(std::string(balance.what) + ", width " + std::to_string(width) +
                       (guard == pxltest::GuardAt::End ? ", guard after" : ", guard before") +
                       (rowClass.redRow ? ", red row" : ", blue row") +
                       (rowClass.ownColourFirst ? ", own colour first" : ", green first") +
                       ", content " + std::to_string(static_cast<int>(content)));
          CanaryPlanes expected(width, 0xA5), actual(width, 0x5A);
          wb::kernels::scalarKernels.demosaicBalancedRow(tables, rowClass, source, width,
                                                         expected.planes());
          variant.table->demosaicBalancedRow(variantTables, rowClass, source, width,
                                             actual.planes());
          ASSERT_TRUE(actual.marginsIntact()) << "written outside the row";
          ASSERT_TRUE(expected.marginsIntact());
          for (int p = 0; p < 4; ++p)
            ASSERT_EQ(actual.written(p), expected.written(p)) << "plane " << "RGBI"[p];
        }
      }
    }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WhiteBalanceKernelEquality);  // no kernel set: arm64
INSTANTIATE_TEST_SUITE_P(Variants, WhiteBalanceKernelEquality,
                         ::testing::ValuesIn(simdVariants()),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           return std::string(info.param.set.name);
                         });

TEST(WhiteBalanceKernelVariants, ListEndsWithTheScalarReferenceAndNamesAreDistinct) {
  const auto list = wb::kernels::variants();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().table, &wb::kernels::scalarKernels);
  EXPECT_EQ(list.back().set.requiredFlags, 0u);
  std::set<std::string> names;
  for (const Variant& v : list) EXPECT_TRUE(names.insert(v.set.name).second) << v.set.name;
}

TEST(WhiteBalanceKernelChoice, WidestTableTheFlagsAllow) {
  using namespace pxl::whitebalance::kernels;
  const auto tableFor = [](std::uint32_t flags) { return pickVariant(flags).table; };
  // The test build with the scalar kernel choice runs the scalar reference
  // whatever the flags say.
  if (tableFor(RT_CPU_PACKED_INTEGER | RT_CPU_AVX2) == &scalarKernels)
    GTEST_SKIP() << "this build runs the scalar reference kernels";
  EXPECT_EQ(tableFor(0), &scalarKernels);
  EXPECT_EQ(tableFor(RT_CPU_AVX2), &scalarKernels);
#if PXL_ARCH_X86_64
  EXPECT_EQ(tableFor(RT_CPU_PACKED_INTEGER), &sse2Kernels);
  EXPECT_EQ(tableFor(RT_CPU_PACKED_INTEGER | RT_CPU_AVX2), &avx2Kernels);
  EXPECT_EQ(tableFor(pxl::frame::kBaselineFlags), &sse2Kernels);
#elif PXL_ARCH_ARM64
  EXPECT_EQ(tableFor(RT_CPU_PACKED_INTEGER), &neonKernels);
  EXPECT_EQ(tableFor(pxl::frame::kBaselineFlags), &neonKernels);
#else
  EXPECT_EQ(tableFor(pxl::frame::kBaselineFlags), &scalarKernels);
#endif
}

}  // namespace
