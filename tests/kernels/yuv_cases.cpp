// The YUV and RGB24 row kernels in the kernel harness: every SIMD variant
// against the scalar reference on random rows of every width from 1 to 520
// and a few large ones, for the eight kernels and a table of greyscale
// weights. Each call converts three source rows, each between protected
// pages (the first and last ending right at the page after them, the
// middle one starting right at the page before it), into destination
// planes with a padded stride and canaries before, between and after the
// rows, starting from a different canary for the variant and the
// reference, so reads outside a row, unwritten bytes and bytes written
// past a row all show.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "canary.h"
#include "families.h"
#include "frame/compiler.h"
#include "guarded_buffer.h"
#include "random_bytes.h"
#include "yuv/colour_matrix.h"
#include "yuv/kernels/kernels.h"
#include "yuv/kernels/luma_arithmetic.h"
#include "yuv/luma_table.h"
#include "yuv/pixel_counts.h"

namespace pxltest::kernels {

namespace {

using pxl::yuv::PlaneRows;
using pxl::yuv::kernels::GreyWeights;
using pxl::yuv::kernels::KernelTable;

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
  for (std::int32_t w = 1; w <= 520; ++w) widths.push_back(w);
  for (std::int32_t w : {1021, 1536, 4096, 4099, 6005, 12347}) widths.push_back(w);
  return widths;
}

constexpr std::int32_t kRows = 3;
constexpr std::int32_t kPadding = 37;  // bytes between the end of one row and the next
constexpr std::size_t kMargin = 64;    // canary bytes before the first row and after the last

// The kernel's output planes for the rows, each kRows rows of
// pixels + kPadding bytes, all starting as `canary`.
std::vector<CanaryImage> runKernel(const KernelCase& kernel, const KernelTable& table,
                                   const CallInputs& inputs,
                                   const std::vector<GuardedBuffer>& rows, std::int32_t width,
                                   std::uint8_t canary) {
  const std::int32_t pixels = kernel.pixels(width);
  std::vector<CanaryImage> planes;
  for (int p = 0; p < kernel.planes; ++p)
    planes.emplace_back(kRows, pixels + kPadding, pixels, canary, kMargin, kMargin);
  for (std::int32_t r = 0; r < kRows; ++r) {
    std::uint8_t* out[3] = {};
    for (int p = 0; p < kernel.planes; ++p) out[p] = planes[static_cast<std::size_t>(p)].row(r);
    kernel.run(table, inputs, rows[static_cast<std::size_t>(r)].data(), width, out);
  }
  return planes;
}

void compareYuv(const KernelTable& variant, const KernelTable& reference) {
  const CallInputs inputs;
  const std::vector<KernelCase> cases = kernelCases();
  for (const std::int32_t width : testedWidths()) {
    std::vector<GuardedBuffer> rows;
    for (std::int32_t r = 0; r < kRows; ++r) {
      rows.emplace_back(static_cast<std::size_t>(width), r == 1 ? GuardAt::Start : GuardAt::End);
      fillRandom(rows.back().data(), rows.back().size());
    }
    for (const KernelCase& kernel : cases) {
      SCOPED_TRACE(kernel.name + " width " + std::to_string(width));
      const auto expected = runKernel(kernel, reference, inputs, rows, width, 0xA5);
      const auto actual = runKernel(kernel, variant, inputs, rows, width, 0x5A);
      for (std::size_t p = 0; p < expected.size(); ++p) {
        ASSERT_TRUE(expected[p].untouchedOutside()) << "reference, plane " << p;
        ASSERT_TRUE(actual[p].untouchedOutside()) << "plane " << p;
        for (std::int32_t r = 0; r < kRows; ++r)
          ASSERT_EQ(actual[p].rowBytes(r), expected[p].rowBytes(r)) << "plane " << p << " row " << r;
      }
    }
  }
}

// The luma arithmetic of the SIMD kernels is the table of every call made
// with the real runtime, and a differing table is noticed.
TEST(YuvLumaArithmetic, EqualsTheTableAndRejectsAnother) {
  pxl::yuv::LumaTable table = pxl::yuv::buildLumaTable();
  EXPECT_TRUE(pxl::yuv::kernels::lumaArithmeticMatches(table));
  table[141] = 145;  // the exact half rounded down
  EXPECT_FALSE(pxl::yuv::kernels::lumaArithmeticMatches(table));
}

// Each listed set names its own table.
TEST(YuvKernelVariants, EachSetListsItsOwnTable) {
  for (const pxl::yuv::kernels::Variant& v : pxl::yuv::kernels::variants()) {
    const std::string name = v.set.name;
    const KernelTable* own = name == "scalar" ? &pxl::yuv::kernels::scalarKernels : nullptr;
#if PXL_ARCH_X86_64
    if (name == "sse2") own = &pxl::yuv::kernels::sse2Kernels;
    if (name == "avx2") own = &pxl::yuv::kernels::avx2Kernels;
#endif
#if PXL_ARCH_ARM64
    if (name == "neon") own = &pxl::yuv::kernels::neonKernels;
#endif
    EXPECT_EQ(v.table, own) << name;
  }
}

}  // namespace

std::vector<VariantCheck> yuvVariantChecks() {
  return variantChecks<KernelTable>("yuv", pxl::yuv::kernels::variants(), &compareYuv);
}

FamilyChoice yuvChoice() {
  return {"yuv", listed(pxl::yuv::kernels::variants()), &pxl::yuv::kernels::scalarKernels,
          [](std::uint32_t flags) -> const void* { return pxl::yuv::kernels::variantFor(flags).table; }};
}

}  // namespace pxltest::kernels
