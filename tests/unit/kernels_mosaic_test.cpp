// The one-pass greyscale kernels (greyscaleFromMosaic): the scalar
// reference against the plain demosaic model, and every SIMD variant that
// has one against the scalar reference, on random mosaics of every
// accepted width from 32 to 520 and a few wide ones, heights across the
// kernels' row blocks, every pattern type and every class of scaled
// weights (sums 255, 256 and 257; red and blue within the paired
// multiply-add or not; extremes). The mosaic lies against a protected page
// at its start or at its end, so a read outside it faults; the
// destination has canaries between and after its rows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bayer/kernels/kernels.h"
#include "bayer_model.h"
#include "canary.h"
#include "guarded_buffer.h"
#include "machine_flags.h"
#include "random_bytes.h"

namespace {

using pxl::bayer::kernels::KernelTable;
using Weights = std::array<std::uint32_t, 3>;

// Scaled weights (red, green, blue) of every class the kernels tell apart.
const std::vector<Weights>& weightClasses() {
  static const std::vector<Weights> w = {
      {77, 150, 29},  {76, 150, 29},  {77, 151, 29},   // luma, sums 256, 255, 257
      {54, 183, 19},  {64, 128, 64},  {127, 1, 0},    {0, 1, 127},  {1, 128, 127},
      {127, 129, 1},  {128, 128, 0},  {0, 128, 128}, {64, 127, 64}, {100, 128, 29}, {127, 130, 0},  {127, 2, 127}, {86, 86, 85},
      {256, 0, 0},    {0, 256, 0},    {0, 0, 256},    {1, 1, 255},  {255, 1, 1},
      {256, 1, 0},    {0, 1, 256},    {200, 0, 57},   {100, 55, 100}, {129, 127, 0},
      {128, 0, 128},  {85, 85, 85},   {0, 0, 255},    {128, 129, 0}};
  return w;
}

// A mosaic of `height` rows `stride` bytes apart, random, against a
// protected page at its start or its end.
struct Mosaic {
  Mosaic(std::int32_t width, std::int32_t height, std::int32_t stride, pxltest::GuardAt at)
      : width(width), height(height), stride(stride),
        buffer(static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(stride) +
                   static_cast<std::size_t>(width),
               at) {
    pxltest::fillRandom(buffer.data(), buffer.size());
  }
  std::int32_t width, height, stride;
  pxltest::GuardedBuffer buffer;
};

std::vector<std::uint8_t> runKernel(const KernelTable& t, const Mosaic& m, std::int32_t type,
                                    const Weights& w, std::uint8_t canary) {
  const std::int32_t dstStride = m.width + 7;
  pxltest::CanaryImage out(m.height, dstStride, m.width, canary);
  t.greyscaleFromMosaic(m.buffer.data(), m.stride, m.width, m.height, type & 1, type >> 1,
                        out.data(), dstStride, w[0], w[1], w[2]);
  EXPECT_TRUE(out.untouchedOutside());
  std::vector<std::uint8_t> bytes;
  for (std::int32_t r = 0; r < m.height; ++r) {
    const auto row = out.rowBytes(r);
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

TEST(GreyscaleFromMosaic, ScalarReferenceMatchesTheDemosaicModel) {
  const auto& table = pxl::bayer::kernels::scalarKernels;
  ASSERT_NE(table.greyscaleFromMosaic, nullptr);
  std::size_t weightCase = 0;
  for (std::int32_t height : {1, 2, 3, 4, 5, 9}) {
    for (std::int32_t width : {1, 2, 3, 4, 5, 8, 17, 32, 33}) {
      for (std::int32_t type = 0; type < 4; ++type) {
        SCOPED_TRACE("width " + std::to_string(width) + " height " + std::to_string(height) +
                     " type " + std::to_string(type));
        const Mosaic m(width, height, width + 3, pxltest::GuardAt::End);
        const Weights& w = weightClasses()[weightCase++ % weightClasses().size()];
        const auto planes = pxltest::bayerModel(m.buffer.data(), m.stride, width, height, type,
                                                pxltest::VerticalMean::Rounded);
        std::vector<std::uint8_t> expected(planes.red.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
          expected[i] = static_cast<std::uint8_t>(
              (w[0] * planes.red[i] + w[1] * planes.green[i] + w[2] * planes.blue[i]) >> 8);
        ASSERT_EQ(runKernel(table, m, type, w, 0x3C), expected);
      }
    }
  }
}

std::vector<std::int32_t> testedWidths() {
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 32; w <= 520; w += 8) widths.push_back(w);
  for (std::int32_t w : {1024, 1928, 2048, 4104}) widths.push_back(w);
  return widths;
}

using pxl::bayer::kernels::Variant;

std::vector<Variant> variantsWithOnePassGreyscale() {
  std::vector<Variant> v;
  for (const Variant& variant : pxl::bayer::kernels::variants())
    if (!pxl::frame::isScalar(variant.set) && variant.table->greyscaleFromMosaic != nullptr)
      v.push_back(variant);
  return v;
}

class GreyscaleFromMosaicEquality : public ::testing::TestWithParam<Variant> {};

TEST_P(GreyscaleFromMosaicEquality, MatchesScalarReferenceAndTouchesOnlyItsRows) {
  const Variant& variant = GetParam();
  if (!pxl::frame::allows(pxltest::machineCpuFlags(), variant.set))
    GTEST_SKIP() << variant.set.name << " not supported by this processor";
  const auto& reference = pxl::bayer::kernels::scalarKernels;
  std::size_t weightCase = 0;
  // Heights around the row blocks (8 rows): one block, a block and one
  // row, two blocks and a part.
  for (const std::int32_t height : {2, 3, 4, 7, 8, 9, 16, 17, 21}) {
    for (const std::int32_t width : testedWidths()) {
      // Wide rows at a few heights only; 2048 (rows that share cache sets,
      // taken in blocks of two) at all.
      if (width > 520 && width != 2048 && height > 9) continue;
      for (std::int32_t type = 0; type < 4; ++type) {
        const auto at = (weightCase & 1) != 0 ? pxltest::GuardAt::Start : pxltest::GuardAt::End;
        const std::int32_t stride = width + ((weightCase & 2) != 0 ? 5 : 0);
        const Weights& w = weightClasses()[weightCase++ % weightClasses().size()];
        SCOPED_TRACE("width " + std::to_string(width) + " height " + std::to_string(height) +
                     " type " + std::to_string(type) + " weights " + std::to_string(w[0]) + "," +
                     std::to_string(w[1]) + "," + std::to_string(w[2]));
        ASSERT_TRUE(pxl::bayer::kernels::greyscaleFromMosaicAccepts(width, height));
        const Mosaic m(width, height, stride, at);
        ASSERT_EQ(runKernel(*variant.table, m, type, w, 0x5A),
                  runKernel(reference, m, type, w, 0xA5));
      }
    }
  }
}

// Every weight class on one geometry with ragged strips and blocks.
TEST_P(GreyscaleFromMosaicEquality, EveryWeightClass) {
  const Variant& variant = GetParam();
  if (!pxl::frame::allows(pxltest::machineCpuFlags(), variant.set))
    GTEST_SKIP() << variant.set.name << " not supported by this processor";
  for (const Weights& w : weightClasses()) {
    for (std::int32_t type = 0; type < 4; ++type) {
      SCOPED_TRACE("type " + std::to_string(type) + " weights " + std::to_string(w[0]) + "," +
                   std::to_string(w[1]) + "," + std::to_string(w[2]));
      const Mosaic m(104, 11, 104, pxltest::GuardAt::End);
      ASSERT_EQ(runKernel(*variant.table, m, type, w, 0x5A),
                runKernel(pxl::bayer::kernels::scalarKernels, m, type, w, 0xA5));
    }
  }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GreyscaleFromMosaicEquality);
INSTANTIATE_TEST_SUITE_P(Variants, GreyscaleFromMosaicEquality,
                         ::testing::ValuesIn(variantsWithOnePassGreyscale()),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           return std::string(info.param.set.name);
                         });

}  // namespace
