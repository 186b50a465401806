// Every SIMD kernel variant the processor can run against the scalar
// reference kernels, on random rows of every accepted width from 16 to 520
// and a few large ones. Each source row sits against a protected page,
// once ending right before one and once starting right after one, so any
// read outside the row faults; each destination has canaries on both sides
// and starts from a different canary for each variant, so unwritten and
// over-written bytes both show.
//
// The variants are called through their tables directly, whatever the
// runtime's CPU mask says, so every run of the suite tests all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bayer/kernels/kernels.h"
#include "frame/instruction_sets.h"
#include "machine_flags.h"
#include "page_memory.h"
#include "random_bytes.h"

namespace {

using pxl::bayer::kernels::KernelTable;
using Row = const std::uint8_t*;

// `size` bytes next to a PROT_NONE page: ending right before it
// (Side::Back) or starting right after it (Side::Front).
class FencedBytes {
 public:
  enum class Side { Front, Back };

  FencedBytes(std::size_t size, Side side) {
    const std::size_t page = pxltest::pageSize();
    const std::size_t dataPages = (size + page - 1) / page;
    mappingSize_ = (dataPages + 2) * page;
    mapping_ = pxltest::allocatePages(mappingSize_);
    if (mapping_ == nullptr) std::abort();
    pxltest::setPagesAccessible(mapping_, page, false);
    pxltest::setPagesAccessible(mapping_ + (dataPages + 1) * page, page, false);
    data_ = side == Side::Front ? mapping_ + page : mapping_ + (dataPages + 1) * page - size;
    pxltest::fillRandom(data_, size);
  }
  ~FencedBytes() { pxltest::releasePages(mapping_, mappingSize_); }
  FencedBytes(const FencedBytes&) = delete;
  FencedBytes& operator=(const FencedBytes&) = delete;

  Row data() const { return data_; }

 private:
  std::uint8_t* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  std::uint8_t* data_ = nullptr;
};

constexpr std::size_t kMargin = 64;

// A destination row of `size` bytes with kMargin canary bytes each side.
struct CanaryRow {
  CanaryRow(std::size_t size, std::uint8_t canary)
      : bytes(size + 2 * kMargin, canary), size(size), canary(canary) {}
  std::uint8_t* data() { return bytes.data() + kMargin; }
  std::vector<std::uint8_t> written() const {
    return {bytes.begin() + kMargin, bytes.begin() + static_cast<std::ptrdiff_t>(kMargin + size)};
  }
  bool marginsIntact() const {
    for (std::size_t i = 0; i < kMargin; ++i)
      if (bytes[i] != canary || bytes[kMargin + size + i] != canary) return false;
    return true;
  }
  std::vector<std::uint8_t> bytes;
  std::size_t size;
  std::uint8_t canary;
};

// Valid scaled greyscale weights: each at most 256, sum 255 to 257. A
// quarter are extremes, a quarter have red and blue weights of at most 128
// together (the usual luma weights; kernels may take another route for
// them), half are any.
std::array<std::uint32_t, 3> randomWeights() {
  static const std::array<std::array<int, 3>, 10> extremes = {
      {{256, 0, 0}, {0, 256, 0}, {0, 0, 256}, {1, 1, 255}, {86, 86, 85}, {127, 129, 1},
       {1, 128, 127}, {64, 128, 64}, {128, 128, 0}, {77, 150, 29}}};
  std::array<int, 3> w;
  const int kind = pxltest::randomInt(0, 3);
  if (kind == 0) {
    w = extremes[static_cast<std::size_t>(pxltest::randomInt(0, 9))];
  } else if (kind == 1) {
    const int sum = pxltest::randomInt(255, 257);
    w[0] = pxltest::randomInt(0, 128);
    w[2] = pxltest::randomInt(0, 128 - w[0]);
    w[1] = std::min(sum - w[0] - w[2], 256);
  } else {
    const int sum = pxltest::randomInt(255, 257);
    do {
      w[0] = pxltest::randomInt(0, 256);
      w[1] = pxltest::randomInt(0, 256);
      w[2] = sum - w[0] - w[1];
    } while (w[2] < 0 || w[2] > 256);
  }
  return {static_cast<std::uint32_t>(w[0]), static_cast<std::uint32_t>(w[1]),
          static_cast<std::uint32_t>(w[2])};
}

// One kernel: how many `width`-byte rows each source argument spans (2 for
// a slot pair), its destinations and their bytes per pixel, and the call.
struct KernelCase {
  const char* name;
  std::vector<int> sourceRows;
  std::vector<int> outputBytesPerPixel;
  std::function<void(const KernelTable&, const std::vector<Row>&, std::vector<std::uint8_t*>&,
                     std::int32_t, const std::array<std::uint32_t, 3>&)>
      call;
};

// Sources: first (a slot pair when firstRows is 2), the three green rows
// the kernel blends, third.
template <auto Member>
KernelCase greyscaleCase(const char* name, int firstRows) {
  return {name, {firstRows, 1, 1, 1, 1}, {1},
          [](const KernelTable& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d,
             std::int32_t w, const std::array<std::uint32_t, 3>& wt) {
            (t.*Member)(s[0], {s[1], s[2], s[3]}, s[4], d[0], w, wt[0], wt[1], wt[2]);
          }};
}

// Sources: red (a slot pair when redRows is 2), the three green rows the
// kernel blends, blue (likewise).
template <auto Member>
KernelCase packCase(const char* name, int redRows, int blueRows, int pelBytes) {
  return {name, {redRows, 1, 1, 1, blueRows}, {pelBytes},
          [](const KernelTable& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d,
             std::int32_t w, const std::array<std::uint32_t, 3>&) {
            (t.*Member)(s[0], {s[1], s[2], s[3]}, s[4], d[0], w);
          }};
}

std::vector<KernelCase> kernelCases() {
  using T = KernelTable;
  return {
      {"splitMosaicRow", {1}, {1, 1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const std::array<std::uint32_t, 3>&) { t.splitMosaicRow(d[0], d[1], s[0], w); }},
      {"blendGreenRowsToScratch", {1, 1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const std::array<std::uint32_t, 3>&) {
         t.blendGreenRowsToScratch(s[0], s[1], s[2], d[0], w);
       }},
      {"blendGreenRows", {1, 1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const std::array<std::uint32_t, 3>&) { t.blendGreenRows(s[0], s[1], s[2], d[0], w); }},
      {"averageRows", {1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const std::array<std::uint32_t, 3>&) { t.averageRows(s[0], s[1], d[0], w); }},
      greyscaleCase<&T::greyscaleFromRows>("greyscaleFromRows", 1),
      greyscaleCase<&T::greyscaleFromRowsBlueAveraged>("greyscaleFromRowsBlueAveraged", 2),
      greyscaleCase<&T::greyscaleFromRowsRedAveraged>("greyscaleFromRowsRedAveraged", 2),
      packCase<&T::packRGB16Rows>("packRGB16Rows", 1, 1, 2),
      packCase<&T::packRGB16RowsBlueAveraged>("packRGB16RowsBlueAveraged", 1, 2, 2),
      packCase<&T::packRGB16RowsRedAveraged>("packRGB16RowsRedAveraged", 2, 1, 2),
      packCase<&T::packRGB32Rows>("packRGB32Rows", 1, 1, 4),
      packCase<&T::packRGB32RowsBlueAveraged>("packRGB32RowsBlueAveraged", 1, 2, 4),
      packCase<&T::packRGB32RowsRedAveraged>("packRGB32RowsRedAveraged", 2, 1, 4),
  };
}

std::vector<std::int32_t> testedWidths() {
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 16; w <= 520; w += 8) widths.push_back(w);
  for (std::int32_t w : {1024, 2040, 2048, 2056, 4104}) widths.push_back(w);
  return widths;
}

using pxl::bayer::kernels::Variant;

// Every SIMD variant of the build's list (all but the scalar reference,
// which is last); those the processor itself cannot run (whatever
// PXLRT_CPU_MASK says) are skipped.
std::vector<Variant> listedVariants() {
  const auto list = pxl::bayer::kernels::variants();
  return {list.begin(), list.end() - 1};
}

bool machineRuns(const Variant& v) { return pxl::frame::allows(pxltest::machineCpuFlags(), v.set); }

class KernelEquality : public ::testing::TestWithParam<Variant> {};

TEST_P(KernelEquality, MatchesScalarReferenceAndTouchesOnlyItsRows) {
  const Variant& variant = GetParam();
  if (!machineRuns(variant)) GTEST_SKIP() << variant.set.name << " not supported by this processor";
  for (const KernelCase& kernel : kernelCases()) {
    for (const std::int32_t width : testedWidths()) {
      for (const auto side : {FencedBytes::Side::Back, FencedBytes::Side::Front}) {
        SCOPED_TRACE(std::string(kernel.name) + " width " + std::to_string(width) +
                     (side == FencedBytes::Side::Back ? " (rows end at a guard page)"
                                                      : " (rows start at a guard page)"));
        std::vector<std::unique_ptr<FencedBytes>> sources;
        std::vector<Row> rows;
        for (const int n : kernel.sourceRows) {
          sources.push_back(std::make_unique<FencedBytes>(std::size_t(n) * std::size_t(width), side));
          rows.push_back(sources.back()->data());
        }
        const auto weights = randomWeights();
        auto run = [&](const KernelTable& table, std::uint8_t canary) {
          std::vector<CanaryRow> outputs;
          for (const int bytes : kernel.outputBytesPerPixel)
            outputs.emplace_back(std::size_t(bytes) * std::size_t(width), canary);
          std::vector<std::uint8_t*> dsts;
          for (CanaryRow& o : outputs) dsts.push_back(o.data());
          kernel.call(table, rows, dsts, width, weights);
          return outputs;
        };
        const auto expected = run(pxl::bayer::kernels::scalarKernels, 0xA5);
        const auto actual = run(*variant.table, 0x5A);
        for (std::size_t k = 0; k < expected.size(); ++k) {
          ASSERT_TRUE(actual[k].marginsIntact()) << "destination " << k << " written outside";
          ASSERT_TRUE(expected[k].marginsIntact());
          ASSERT_EQ(actual[k].written(), expected[k].written()) << "destination " << k;
        }
      }
    }
  }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KernelEquality);  // an architecture with no set
INSTANTIATE_TEST_SUITE_P(Variants, KernelEquality, ::testing::ValuesIn(listedVariants()),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           return std::string(info.param.set.name);
                         });

// Every combination of the runtime's flags picks the first listed variant
// it allows (the scalar reference, last, without the packed-integer flag),
// and the list runs from widest to narrowest: no variant needs a subset of
// a later one's flags, which would hide the later one.
TEST(KernelChoice, WidestListedVariantTheRecordAllows) {
  using namespace pxl::bayer::kernels;
  const auto list = variants();
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(pxl::frame::isScalar(list.back().set)) << "the scalar reference comes last";
  EXPECT_EQ(list.back().table, &scalarKernels);
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    EXPECT_FALSE(pxl::frame::isScalar(list[i].set)) << list[i].set.name;
    for (std::size_t j = i + 1; j + 1 < list.size(); ++j)
      EXPECT_NE(list[i].set.requiredFlags & list[j].set.requiredFlags,
                list[i].set.requiredFlags)
          << list[i].set.name << " before " << list[j].set.name;
  }
  if (variantFor(RT_CPU_PACKED_INTEGER).table == &scalarKernels &&
      !pxl::frame::isScalar(variantFor(RT_CPU_PACKED_INTEGER).set))
    GTEST_SKIP() << "this build runs the accelerated drivers on the scalar reference kernels";
  EXPECT_TRUE(pxl::frame::isScalar(variantFor(RT_CPU_AVX2).set))
      << "AVX2 without the packed-integer flag";
  for (std::uint32_t flags = 0; flags < 4; ++flags) {
    const Variant& chosen = variantFor(flags);
    const Variant* expected = &list.back();
    for (const Variant& v : list) {
      if (pxl::frame::allows(flags, v.set)) {
        expected = &v;
        break;
      }
    }
    EXPECT_EQ(chosen.table, expected->table) << "flags " << flags;
    if ((flags & RT_CPU_PACKED_INTEGER) == 0) {
      EXPECT_TRUE(pxl::frame::isScalar(chosen.set)) << "flags " << flags;
    }
  }
}

}  // namespace
