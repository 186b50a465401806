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

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bayer/kernels/kernels.h"
#include "page_memory.h"
#include "processor.h"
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

// Valid greyscale weights (each at most 256, sum 255 to 257), as the
// kernels take them: W | W << 16.
std::array<std::uint32_t, 3> randomWeights() {
  static const std::array<std::array<int, 3>, 5> extremes = {
      {{256, 0, 0}, {0, 256, 0}, {0, 0, 256}, {1, 1, 255}, {86, 86, 85}}};
  std::array<int, 3> w;
  if (pxltest::randomInt(0, 3) == 0) {
    w = extremes[static_cast<std::size_t>(pxltest::randomInt(0, 4))];
  } else {
    const int sum = pxltest::randomInt(255, 257);
    do {
      w[0] = pxltest::randomInt(0, 256);
      w[1] = pxltest::randomInt(0, 256);
      w[2] = sum - w[0] - w[1];
    } while (w[2] < 0 || w[2] > 256);
  }
  std::array<std::uint32_t, 3> doubled;
  for (std::size_t i = 0; i < 3; ++i)
    doubled[i] = static_cast<std::uint32_t>(w[i]) | static_cast<std::uint32_t>(w[i]) << 16;
  return doubled;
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

template <auto Member>
KernelCase greyscaleCase(const char* name, int firstRows) {
  return {name, {firstRows, 1, 1}, {1},
          [](const KernelTable& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d,
             std::int32_t w, const std::array<std::uint32_t, 3>& wt) {
            (t.*Member)(s[0], s[1], s[2], d[0], w, wt[0], wt[1], wt[2]);
          }};
}

template <auto Member>
KernelCase packCase(const char* name, std::vector<int> sourceRows, int pelBytes) {
  return {name, std::move(sourceRows), {pelBytes},
          [](const KernelTable& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d,
             std::int32_t w, const std::array<std::uint32_t, 3>&) {
            (t.*Member)(s[0], s[1], s[2], d[0], w);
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
      packCase<&T::packRGB16Rows>("packRGB16Rows", {1, 1, 1}, 2),
      packCase<&T::packRGB16RowsBlueAveraged>("packRGB16RowsBlueAveraged", {1, 1, 2}, 2),
      packCase<&T::packRGB16RowsRedAveraged>("packRGB16RowsRedAveraged", {2, 1, 1}, 2),
      packCase<&T::packRGB32Rows>("packRGB32Rows", {1, 1, 1}, 4),
      packCase<&T::packRGB32RowsBlueAveraged>("packRGB32RowsBlueAveraged", {1, 1, 2}, 4),
      packCase<&T::packRGB32RowsRedAveraged>("packRGB32RowsRedAveraged", {2, 1, 1}, 4),
  };
}

std::vector<std::int32_t> testedWidths() {
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 16; w <= 520; w += 8) widths.push_back(w);
  for (std::int32_t w : {1024, 2040, 2048, 2056, 4104}) widths.push_back(w);
  return widths;
}

struct Variant {
  const char* name;
  const KernelTable* table;
  bool supported;
};

// What the processor itself can run, independent of PXLRT_CPU_MASK.
std::vector<Variant> simdVariants() {
  return {{"sse2", &pxl::bayer::kernels::sse2Kernels, pxltest::processorHasSse2()},
          {"avx2", &pxl::bayer::kernels::avx2Kernels, pxltest::processorHasAvx2()}};
}

class KernelEquality : public ::testing::TestWithParam<Variant> {};

TEST_P(KernelEquality, MatchesScalarReferenceAndTouchesOnlyItsRows) {
  const Variant& variant = GetParam();
  if (!variant.supported) GTEST_SKIP() << variant.name << " not supported by this processor";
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

INSTANTIATE_TEST_SUITE_P(Variants, KernelEquality, ::testing::ValuesIn(simdVariants()),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           return std::string(info.param.name);
                         });

TEST(KernelChoice, WidestTableTheRecordAllowsAndNoneWithoutPackedInteger) {
  using namespace pxl::bayer::kernels;
  auto choose = [](std::uint32_t flags) {
    rt_CpuFeatures features{};
    features.flags = flags;
    return kernelsFor(features);
  };
  EXPECT_EQ(choose(0), nullptr);
  EXPECT_EQ(choose(RT_CPU_AVX2), nullptr);
  if (choose(RT_CPU_PACKED_INTEGER) == &scalarKernels)
    GTEST_SKIP() << "this build runs the accelerated drivers on the scalar reference kernels";
  EXPECT_EQ(choose(RT_CPU_PACKED_INTEGER), &sse2Kernels);
  EXPECT_EQ(choose(RT_CPU_PACKED_INTEGER | RT_CPU_AVX2), &avx2Kernels);
}

}  // namespace
