// Every YUV and RGB24 kernel variant the processor can run against the
// scalar reference kernels, on random rows of every width from 1 to 300
// and a few large ones. Each source row ends right at a protected page, so
// any read past the row faults; destination rows have a padded stride and
// start from a different canary for each variant, so both unwritten bytes
// and bytes written past a row show.
//
// The variants are called through their tables directly, whatever the
// runtime's processor mask says, so every run of the suite tests all of
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "guarded_buffer.h"
#include "machine_flags.h"
#include "random_bytes.h"
#include "yuv/colour_matrix.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/luma_arithmetic.h"
#include "yuv/luma_table.h"
#include "yuv/pixel_counts.h"

namespace {

using pxl::yuv::PlaneRows;
using pxl::yuv::kernels::GreyWeights;
using pxl::yuv::kernels::KernelTable;
using pxl::yuv::kernels::Variant;

// What the processor itself can run, independent of PXLRT_CPU_MASK.
bool processorRuns(const Variant& v) { return pxltest::machineRuns(v); }

// Per-call inputs the kernels take, built as the exports build them.
struct CallInputs {
  pxl::yuv::LumaTable luma = pxl::yuv::buildLumaTable();
  pxl::yuv::ColourMatrix matrix = pxl::yuv::buildColourMatrix();
  pxl::yuv::ClampTable clamp = pxl::yuv::buildClampTable();
  pxl::yuv::PixelConverter converter{matrix, clamp};
};

// One kernel: pixels per row, planes written, and the call on one row.
struct KernelCase {
  std::string name;
  std::int32_t (*pixels)(std::int32_t width);
  int planes;
  std::function<void(const KernelTable&, const CallInputs&, const std::uint8_t*, std::int32_t,
                     std::uint8_t* const*)>
      run;
};

std::int32_t uyyvyyPlanePixels(std::int32_t width) { return pxl::yuv::uyyvyyGroupPixels(width); }

// Weight triples for the RGB24 greyscale kernel: the usual ones, ones whose
// sums often land exactly on integers (where the fixed-point form must
// defer to doubles), negative ones, the largest the fixed form takes, and
// ones it leaves to doubles (NaN, infinities, huge, tiny).
const double kWeightSets[][3] = {
    {0.299, 0.587, 0.114},   {0.2126, 0.7152, 0.0722}, {0.25, 0.5, 0.25},
    {1.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0, 0.0, 0.0},      {-0.2, 0.7, 0.5},
    {1.3, 1.3, 1.3},         {3.9, 0.0, 0.0},          {-1.95, 1.95, 0.0},
    {4.0, 0.0, 0.0},         {std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5},
    {std::numeric_limits<double>::infinity(), 0.0, 0.0},
    {-std::numeric_limits<double>::infinity(), 1.0, 1.0},
    {1e300, -1e300, 0.5},    {5e-324, 1e-310, 0.999},  {0.0, 0.0, 0.0},
};

std::vector<KernelCase> kernelCases() {
  using T = KernelTable;
  std::vector<KernelCase> cases;
  const auto luma = [&cases](const char* name, std::int32_t (*pixels)(std::int32_t),
                             pxl::yuv::kernels::LumaRow T::*member) {
    cases.push_back({name, pixels, 1,
                     [member](const T& t, const CallInputs& in, const std::uint8_t* s,
                              std::int32_t w, std::uint8_t* const* d) {
                       (t.*member)(s, w, d[0], in.luma);
                     }});
  };
  luma("uyvyToGreyscale", pxl::yuv::uyvyPixels, &T::uyvyToGreyscale);
  luma("uyyvyyToGreyscale", pxl::yuv::uyyvyyLumaPixels, &T::uyyvyyToGreyscale);
  luma("uyvToGreyscale", pxl::yuv::threeBytePixels, &T::uyvToGreyscale);
  for (const auto& w : kWeightSets) {
    const GreyWeights weights = pxl::yuv::kernels::makeGreyWeights(w[0], w[1], w[2]);
    cases.push_back({"rgb24ToGreyscale weights " + std::to_string(w[0]) + " " +
                         std::to_string(w[1]) + " " + std::to_string(w[2]),
                     pxl::yuv::threeBytePixels, 1,
                     [weights](const T& t, const CallInputs&, const std::uint8_t* s,
                               std::int32_t width, std::uint8_t* const* d) {
                       t.rgb24ToGreyscale(s, width, d[0], weights);
                     }});
  }
  const auto planes = [&cases](const char* name, std::int32_t (*pixels)(std::int32_t),
                               pxl::yuv::kernels::PlanesRow T::*member) {
    cases.push_back({name, pixels, 3,
                     [member](const T& t, const CallInputs& in, const std::uint8_t* s,
                              std::int32_t w, std::uint8_t* const* d) {
                       (t.*member)(s, w, in.converter, PlaneRows{d[0], d[1], d[2]});
                     }});
  };
  planes("uyvyToPlanes", pxl::yuv::uyvyPixels, &T::uyvyToPlanes);
  planes("uyyvyyToPlanes", uyyvyyPlanePixels, &T::uyyvyyToPlanes);
  planes("uyvToPlanes", pxl::yuv::threeBytePixels, &T::uyvToPlanes);
  cases.push_back({"rgb24ToPlanes", pxl::yuv::threeBytePixels, 3,
                   [](const T& t, const CallInputs&, const std::uint8_t* s, std::int32_t w,
                      std::uint8_t* const* d) {
                     t.rgb24ToPlanes(s, w, PlaneRows{d[0], d[1], d[2]});
                   }});
  return cases;
}

std::vector<std::int32_t> testedWidths() {
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 1; w <= 300; ++w) widths.push_back(w);
  for (std::int32_t w : {1021, 1536, 4096, 4099, 6005, 12347}) widths.push_back(w);
  return widths;
}

constexpr std::int32_t kRows = 3;
constexpr std::int32_t kPadding = 37;  // bytes between the end of one row and the next

// The kernel's output planes for `rows`, each plane kRows rows of
// pixels + kPadding bytes, all starting as `canary`.
std::vector<std::vector<std::uint8_t>> runKernel(const KernelCase& kernel,
                                                 const KernelTable& table,
                                                 const CallInputs& inputs,
                                                 const std::vector<pxltest::GuardedBuffer>& rows,
                                                 std::int32_t width, std::uint8_t canary) {
  const std::int32_t stride = kernel.pixels(width) + kPadding;
  std::vector<std::vector<std::uint8_t>> planes(
      static_cast<std::size_t>(kernel.planes),
      std::vector<std::uint8_t>(static_cast<std::size_t>(kRows * stride), canary));
  for (std::int32_t r = 0; r < kRows; ++r) {
    std::uint8_t* out[3] = {};
    for (int p = 0; p < kernel.planes; ++p) out[p] = planes[p].data() + r * stride;
    kernel.run(table, inputs, rows[static_cast<std::size_t>(r)].data(), width, out);
  }
  return planes;
}

class YuvKernelEquality : public ::testing::TestWithParam<Variant> {};

TEST_P(YuvKernelEquality, MatchesScalarReferenceAndTouchesOnlyItsRows) {
  const Variant& variant = GetParam();
  if (!processorRuns(variant)) GTEST_SKIP() << variant.set.name << " not supported here";
  const CallInputs inputs;
  const KernelTable& reference = pxl::yuv::kernels::scalarKernels;
  constexpr std::uint8_t kReferenceCanary = 0xA5, kVariantCanary = 0x5A;
  for (const std::int32_t width : testedWidths()) {
    std::vector<pxltest::GuardedBuffer> rows;
    for (std::int32_t r = 0; r < kRows; ++r) {
      rows.emplace_back(static_cast<std::size_t>(width));
      pxltest::fillRandom(rows.back().data(), rows.back().size());
    }
    for (const KernelCase& kernel : kernelCases()) {
      SCOPED_TRACE(kernel.name + " width " + std::to_string(width));
      const auto expected =
          runKernel(kernel, reference, inputs, rows, width, kReferenceCanary);
      const auto actual = runKernel(kernel, *variant.table, inputs, rows, width, kVariantCanary);
      const std::int32_t pixels = kernel.pixels(width);
      const std::int32_t stride = pixels + kPadding;
      for (int p = 0; p < kernel.planes; ++p) {
        for (std::int32_t i = 0; i < kRows * stride; ++i) {
          const bool written = i % stride < pixels;
          const std::uint8_t want = written ? expected[p][i] : kVariantCanary;
          ASSERT_EQ(actual[p][i], want) << "plane " << p << " row " << i / stride << " byte "
                                        << i % stride << (written ? "" : " (padding)");
          if (!written) {
            ASSERT_EQ(expected[p][i], kReferenceCanary) << "reference padding";
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, YuvKernelEquality,
                         ::testing::ValuesIn(pxl::yuv::kernels::variants().begin(),
                                             pxl::yuv::kernels::variants().end()),
                         [](const auto& info) { return std::string(info.param.set.name); });

// The luma arithmetic of the SIMD kernels is the table of every call made
// with the real runtime, and a differing table is noticed.
TEST(YuvLumaArithmetic, EqualsTheTableAndRejectsAnother) {
  pxl::yuv::LumaTable table = pxl::yuv::buildLumaTable();
  EXPECT_TRUE(pxl::yuv::kernels::lumaArithmeticMatches(table));
  table[141] = 145;  // the exact half rounded down
  EXPECT_FALSE(pxl::yuv::kernels::lumaArithmeticMatches(table));
}

}  // namespace

namespace {

// The pick: the first listed variant the flags allow, the scalar reference
// (last) when none is, and the baseline flags give the baseline set.
TEST(YuvKernelChoice, FirstListedVariantTheFlagsAllow) {
  using namespace pxl::yuv::kernels;
  const auto list = variants();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().table, &scalarKernels);
  EXPECT_TRUE(pxl::frame::isScalar(list.back().set));
  EXPECT_EQ(&kernelsFor(0), &scalarKernels);
  EXPECT_EQ(&kernelsFor(RT_CPU_AVX2), &scalarKernels) << "AVX2 without the packed-integer flag";
  if (list.size() > 1 && &kernelsFor(RT_CPU_PACKED_INTEGER) == &scalarKernels)
    GTEST_SKIP() << "this build runs the scalar reference kernels behind the drivers";
#if PXL_ARCH_X86_64
  EXPECT_EQ(&kernelsFor(RT_CPU_PACKED_INTEGER), &sse2Kernels);
  EXPECT_EQ(&kernelsFor(RT_CPU_PACKED_INTEGER | RT_CPU_AVX2), &avx2Kernels);
  EXPECT_EQ(&kernelsFor(pxl::frame::kBaselineFlags), &sse2Kernels);
#elif PXL_ARCH_ARM64
  EXPECT_EQ(&kernelsFor(RT_CPU_PACKED_INTEGER), &neonKernels);
  EXPECT_EQ(&kernelsFor(pxl::frame::kBaselineFlags), &neonKernels);
#endif
}

}  // namespace
