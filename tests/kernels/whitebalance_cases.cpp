// The white-balance row kernels in the kernel harness: every SIMD variant
// against the scalar reference on random rows of every width from 1 to 520
// and some large ones, for every row class and a table of gains and
// weights that sit on the vector code's boundaries (16-bit weights, the
// narrow 16-bit intensity sums, the gain factors whose products pass the
// signed pack), on random, white and extreme rows. The three source rows
// lie between protected pages, ending right at the page after them and in
// a second pass starting right after the page before them, so a read past
// either end of a row faults; the four destination rows have canaries
// before and after them and start from a different canary for the variant
// and the reference, so unwritten and over-written bytes both show. A
// variant runs the rows it declares free of the balanced-sample table on a
// table whose every entry is wrong.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "canary.h"
#include "families.h"
#include "frame/compiler.h"
#include "guarded_buffer.h"
#include "random_bytes.h"
#include "whitebalance/balance_tables.h"
#include "whitebalance/kernels/kernels.h"

namespace pxltest::kernels {

namespace {

namespace wb = pxl::whitebalance;
using wb::kernels::BalancedRowClass;
using wb::kernels::KernelTable;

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
      case Content::Random: row[c] = static_cast<std::uint8_t>(randomInt(0, 255)); break;
      case Content::White: row[c] = 255; break;
      case Content::Extremes: {
        static constexpr std::uint8_t kValues[] = {0, 1, 254, 255};
        row[c] = kValues[randomInt(0, 3)];
        break;
      }
    }
  }
}

std::vector<std::int32_t> testedWidths() {
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 1; w <= 520; ++w) widths.push_back(w);
  for (std::int32_t w : {1000, 2047, 4099}) widths.push_back(w);
  return widths;
}

constexpr std::size_t kMargin = 64;

// The four destination rows of one kernel call, each between two canary
// margins.
struct Planes {
  Planes(std::int32_t width, std::uint8_t canary)
      : rows{CanaryImage(1, width, width, canary, kMargin, kMargin),
             CanaryImage(1, width, width, canary, kMargin, kMargin),
             CanaryImage(1, width, width, canary, kMargin, kMargin),
             CanaryImage(1, width, width, canary, kMargin, kMargin)} {}
  wb::kernels::BalancedRowPlanes planes() {
    return {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data()};
  }
  std::array<CanaryImage, 4> rows;
};

void compareWhiteBalance(const KernelTable& variant, const KernelTable& reference) {
  const BalancedRowClass classes[4] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const std::int32_t width : testedWidths())
    for (const GuardAt guard : {GuardAt::End, GuardAt::Start}) {
      // Rows above, current and below, each touching a protected page.
      std::vector<GuardedBuffer> rows;
      for (int r = 0; r < 3; ++r) rows.emplace_back(static_cast<std::size_t>(width), guard);
      for (const ScaledBalance& balance : kBalances) {
        wb::BalanceTables tables;
        wb::buildBalanceTables(balance.gains, balance.weights, tables);
        // Rows the variant declares free of the sample table get a table
        // with every entry wrong, so reading it shows.
        wb::BalanceTables variantTables = tables;
        if (const auto free = variant.widthWithoutSampleTable; free && width >= *free)
          for (auto& colour : variantTables.balanced)
            for (std::uint8_t& v : colour) v = static_cast<std::uint8_t>(~v);
        const auto content = static_cast<Content>(randomInt(0, 2));
        for (auto& row : rows) fill(row.data(), width, content);
        // Now and then the driver passes one row as both neighbours.
        const bool sameNeighbours = randomInt(0, 3) == 0;
        const wb::kernels::BalancedRowSource source{
            rows[0].data(), rows[1].data(), sameNeighbours ? rows[0].data() : rows[2].data()};
        for (const BalancedRowClass rowClass : classes) {
          SCOPED_TRACE(std::string(balance.what) + ", width " + std::to_string(width) +
                       (guard == GuardAt::End ? ", guard after" : ", guard before") +
                       (rowClass.redRow ? ", red row" : ", blue row") +
                       (rowClass.ownColourFirst ? ", own colour first" : ", green first") +
                       ", content " + std::to_string(static_cast<int>(content)));
          Planes expected(width, 0xA5), actual(width, 0x5A);
          reference.demosaicBalancedRow(tables, rowClass, source, width, expected.planes());
          variant.demosaicBalancedRow(variantTables, rowClass, source, width, actual.planes());
          for (int p = 0; p < 4; ++p) {
            ASSERT_TRUE(actual.rows[p].untouchedOutside()) << "plane " << "RGBI"[p];
            ASSERT_TRUE(expected.rows[p].untouchedOutside());
            ASSERT_EQ(actual.rows[p].rowBytes(0), expected.rows[p].rowBytes(0))
                << "plane " << "RGBI"[p];
          }
        }
      }
    }
}

// The scalar reference reads the sample table on rows of every width.
TEST(WhiteBalanceKernelVariants, TheScalarReferenceDeclaresNoRowsFreeOfTheSampleTable) {
  EXPECT_FALSE(wb::kernels::scalarKernels.widthWithoutSampleTable.has_value());
  EXPECT_EQ(wb::kernels::variants().back().set.requiredFlags, 0u);
}

// Each listed set names its own table.
TEST(WhiteBalanceKernelVariants, EachSetListsItsOwnTable) {
  for (const wb::kernels::Variant& v : wb::kernels::variants()) {
    const std::string name = v.set.name;
    const KernelTable* own = name == "scalar" ? &wb::kernels::scalarKernels : nullptr;
#if PXL_ARCH_X86_64
    if (name == "sse2") own = &wb::kernels::sse2Kernels;
    if (name == "avx2") own = &wb::kernels::avx2Kernels;
#endif
#if PXL_ARCH_ARM64
    if (name == "neon") own = &wb::kernels::neonKernels;
#endif
    EXPECT_EQ(v.table, own) << name;
  }
}

}  // namespace

std::vector<VariantCheck> whiteBalanceVariantChecks() {
  return variantChecks<KernelTable>("whitebalance", wb::kernels::variants(), &compareWhiteBalance);
}

FamilyChoice whiteBalanceChoice() {
  return {"whitebalance", listed(wb::kernels::variants()), &wb::kernels::scalarKernels,
          [](std::uint32_t flags) -> const void* { return wb::kernels::variantFor(flags).table; }};
}

}  // namespace pxltest::kernels
