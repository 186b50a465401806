// The Bayer kernels in the kernel harness.
//
// Row kernels (split, green blends, averages, the three greyscale row
// classes, packed 16- and 32-bit pels; the streaming forms with their
// destinations at a 16-byte boundary and off one): every SIMD variant against the
// scalar reference on random rows of every accepted width from 16 to 520
// (multiples of 8) and a few large ones, with random weights of every
// class. Each source row lies between protected pages, once ending right
// at the page after it and once starting right at the page before it, so
// any read outside the row faults; each destination has canaries on both
// sides and starts from a different canary for the variant and the
// reference, so unwritten and over-written bytes both show.
//
// The one-pass greyscale kernel (greyscaleFromMosaic, and its streaming
// form greyscaleFromMosaicStreaming): the scalar reference
// against the plain demosaic model, and every SIMD variant that has one
// against the scalar reference, on random mosaics of every accepted width
// from 32 to 520 and a few wide ones, heights across the kernel's row
// blocks, every pattern type and every class of scaled weights (sums 255,
// 256 and 257; red and blue within the paired multiply-add or not;
// extremes), padded source strides, the mosaic against a protected page at
// its start or its end, canaries between and after the destination rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bayer/kernels/kernels.h"
#include "bayer_model.h"
#include "canary.h"
#include "families.h"
#include "frame/instruction_sets.h"
#include "guarded_buffer.h"
#include "random_bytes.h"

namespace pxltest::kernels {

namespace {

using pxl::bayer::kernels::KernelTable;
using Row = const std::uint8_t*;
using Weights = std::array<std::uint32_t, 3>;

constexpr std::size_t kMargin = 64;

// ---- Row kernels -------------------------------------------------------------

// Valid scaled greyscale weights: each at most 256, sum 255 to 257. A
// quarter are extremes, a quarter have red and blue weights of at most 128
// together (the usual luma weights; kernels may take another route for
// them), half are any.
Weights randomWeights() {
  static const std::array<std::array<int, 3>, 10> extremes = {
      {{256, 0, 0}, {0, 256, 0}, {0, 0, 256}, {1, 1, 255}, {86, 86, 85}, {127, 129, 1},
       {1, 128, 127}, {64, 128, 64}, {128, 128, 0}, {77, 150, 29}}};
  std::array<int, 3> w;
  const int kind = randomInt(0, 3);
  if (kind == 0) {
    w = extremes[static_cast<std::size_t>(randomInt(0, 9))];
  } else if (kind == 1) {
    const int sum = randomInt(255, 257);
    w[0] = randomInt(0, 128);
    w[2] = randomInt(0, 128 - w[0]);
    w[1] = std::min(sum - w[0] - w[2], 256);
  } else {
    const int sum = randomInt(255, 257);
    do {
      w[0] = randomInt(0, 256);
      w[1] = randomInt(0, 256);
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
                     std::int32_t, const Weights&)>
      call;
  // Where the destinations start: this many bytes past a 16-byte boundary
  // (the streaming kernels stream only from one).
  std::size_t destinationOffset = 0;
};

// A one-row destination of `bytes` bytes between canaries, starting
// `offset` bytes past a 16-byte boundary.
CanaryImage destinationRow(std::int64_t bytes, std::uint8_t canary, std::size_t offset) {
  for (std::size_t lead = kMargin;; ++lead) {
    CanaryImage image(1, bytes, bytes, canary, kMargin, lead);
    if (reinterpret_cast<std::uintptr_t>(image.data()) % 16 == offset) return image;
  }
}

// Sources: first (a slot pair when firstRows is 2), the three green rows
// the kernel blends, third.
template <auto Member>
KernelCase greyscaleCase(const char* name, int firstRows) {
  return {name, {firstRows, 1, 1, 1, 1}, {1},
          [](const KernelTable& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d,
             std::int32_t w, const Weights& wt) {
            (t.*Member)(s[0], {s[1], s[2], s[3]}, s[4], d[0], w, wt[0], wt[1], wt[2]);
          }};
}

// Sources: red (a slot pair when redRows is 2), the three green rows the
// kernel blends, blue (likewise).
template <auto Member>
KernelCase packCase(const char* name, int redRows, int blueRows, int pelBytes,
                    std::size_t destinationOffset = 0) {
  return {name, {redRows, 1, 1, 1, blueRows}, {pelBytes},
          [](const KernelTable& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d,
             std::int32_t w, const Weights&) { (t.*Member)(s[0], {s[1], s[2], s[3]}, s[4], d[0], w); },
          destinationOffset};
}

std::vector<KernelCase> kernelCases() {
  using T = KernelTable;
  return {
      {"splitMosaicRow", {1}, {1, 1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const Weights&) { t.splitMosaicRow(d[0], d[1], s[0], w); }},
      {"blendGreenRowsToScratch", {1, 1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const Weights&) { t.blendGreenRowsToScratch(s[0], s[1], s[2], d[0], w); }},
      {"blendGreenRows", {1, 1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const Weights&) { t.blendGreenRows(s[0], s[1], s[2], d[0], w); }},
      {"averageRows", {1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const Weights&) { t.averageRows(s[0], s[1], d[0], w); }},
      // The streaming forms at a 16-byte boundary (streaming stores) and
      // off one (ordinary stores).
      {"blendGreenRowsStreaming", {1, 1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const Weights&) { t.blendGreenRowsStreaming(s[0], s[1], s[2], d[0], w); }},
      {"blendGreenRowsStreaming off a boundary", {1, 1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const Weights&) { t.blendGreenRowsStreaming(s[0], s[1], s[2], d[0], w); }, 8},
      {"averageRowsStreaming", {1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const Weights&) { t.averageRowsStreaming(s[0], s[1], d[0], w); }},
      {"averageRowsStreaming off a boundary", {1, 1}, {1},
       [](const T& t, const std::vector<Row>& s, std::vector<std::uint8_t*>& d, std::int32_t w,
          const Weights&) { t.averageRowsStreaming(s[0], s[1], d[0], w); }, 1},
      greyscaleCase<&T::greyscaleFromRows>("greyscaleFromRows", 1),
      greyscaleCase<&T::greyscaleFromRowsBlueAveraged>("greyscaleFromRowsBlueAveraged", 2),
      greyscaleCase<&T::greyscaleFromRowsRedAveraged>("greyscaleFromRowsRedAveraged", 2),
      packCase<&T::packRGB16Rows>("packRGB16Rows", 1, 1, 2),
      packCase<&T::packRGB16RowsBlueAveraged>("packRGB16RowsBlueAveraged", 1, 2, 2),
      packCase<&T::packRGB16RowsRedAveraged>("packRGB16RowsRedAveraged", 2, 1, 2),
      packCase<&T::packRGB32Rows>("packRGB32Rows", 1, 1, 4),
      packCase<&T::packRGB32RowsBlueAveraged>("packRGB32RowsBlueAveraged", 1, 2, 4),
      packCase<&T::packRGB32RowsRedAveraged>("packRGB32RowsRedAveraged", 2, 1, 4),
      packCase<&T::packRGB16RowsStreaming>("packRGB16RowsStreaming", 1, 1, 2),
      packCase<&T::packRGB16RowsBlueAveragedStreaming>("packRGB16RowsBlueAveragedStreaming", 1,
                                                       2, 2),
      packCase<&T::packRGB16RowsRedAveragedStreaming>("packRGB16RowsRedAveragedStreaming", 2,
                                                      1, 2),
      packCase<&T::packRGB16RowsStreaming>("packRGB16RowsStreaming off a boundary", 1, 1, 2, 2),
      packCase<&T::packRGB16RowsBlueAveragedStreaming>(
          "packRGB16RowsBlueAveragedStreaming off a boundary", 1, 2, 2, 6),
      packCase<&T::packRGB16RowsRedAveragedStreaming>(
          "packRGB16RowsRedAveragedStreaming off a boundary", 2, 1, 2, 14),
      packCase<&T::packRGB32RowsStreaming>("packRGB32RowsStreaming", 1, 1, 4),
      packCase<&T::packRGB32RowsBlueAveragedStreaming>("packRGB32RowsBlueAveragedStreaming", 1,
                                                       2, 4),
      packCase<&T::packRGB32RowsRedAveragedStreaming>("packRGB32RowsRedAveragedStreaming", 2,
                                                      1, 4),
      packCase<&T::packRGB32RowsStreaming>("packRGB32RowsStreaming off a boundary", 1, 1, 4, 4),
      packCase<&T::packRGB32RowsBlueAveragedStreaming>(
          "packRGB32RowsBlueAveragedStreaming off a boundary", 1, 2, 4, 8),
      packCase<&T::packRGB32RowsRedAveragedStreaming>(
          "packRGB32RowsRedAveragedStreaming off a boundary", 2, 1, 4, 12),
  };
}

std::vector<std::int32_t> rowWidths() {
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 16; w <= 520; w += 8) widths.push_back(w);
  for (std::int32_t w : {1024, 2040, 2048, 2056, 4104}) widths.push_back(w);
  return widths;
}

void compareRowKernels(const KernelTable& variant, const KernelTable& reference) {
  for (const KernelCase& kernel : kernelCases()) {
    for (const std::int32_t width : rowWidths()) {
      for (const GuardAt at : {GuardAt::End, GuardAt::Start}) {
        SCOPED_TRACE(std::string(kernel.name) + " width " + std::to_string(width) +
                     (at == GuardAt::End ? " (rows end at a guard page)"
                                         : " (rows start at a guard page)"));
        std::vector<std::unique_ptr<GuardedBuffer>> sources;
        std::vector<Row> rows;
        for (const int n : kernel.sourceRows) {
          sources.push_back(std::make_unique<GuardedBuffer>(std::size_t(n) * std::size_t(width), at));
          fillRandom(sources.back()->data(), sources.back()->size());
          rows.push_back(sources.back()->data());
        }
        const Weights weights = randomWeights();
        const auto run = [&](const KernelTable& table, std::uint8_t canary) {
          std::vector<CanaryImage> outputs;
          for (const int bytes : kernel.outputBytesPerPixel) {
            const std::int64_t rowBytes = std::int64_t{bytes} * width;
            outputs.push_back(destinationRow(rowBytes, canary, kernel.destinationOffset));
          }
          std::vector<std::uint8_t*> dsts;
          for (CanaryImage& o : outputs) dsts.push_back(o.data());
          kernel.call(table, rows, dsts, width, weights);
          return outputs;
        };
        const auto expected = run(reference, 0xA5);
        const auto actual = run(variant, 0x5A);
        for (std::size_t k = 0; k < expected.size(); ++k) {
          ASSERT_TRUE(actual[k].untouchedOutside()) << "destination " << k << " written outside";
          ASSERT_TRUE(expected[k].untouchedOutside());
          ASSERT_EQ(actual[k].rowBytes(0), expected[k].rowBytes(0)) << "destination " << k;
        }
      }
    }
  }
}

// ---- The one-pass greyscale kernel -----------------------------------------------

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
  Mosaic(std::int32_t width, std::int32_t height, std::int32_t stride, GuardAt at)
      : width(width), height(height), stride(stride),
        buffer(static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(stride) +
                   static_cast<std::size_t>(width),
               at) {
    fillRandom(buffer.data(), buffer.size());
  }
  std::int32_t width, height, stride;
  GuardedBuffer buffer;
};

using MosaicKernel = pxl::bayer::kernels::GreyscaleFromMosaic KernelTable::*;

// The destination rows' stride is odd, so that their starts fall at every
// offset from a 16-byte boundary (the streaming form streams only there).
std::vector<std::uint8_t> runMosaicKernel(const KernelTable& t, const Mosaic& m, std::int32_t type,
                                          const Weights& w, std::uint8_t canary,
                                          MosaicKernel kernel = &KernelTable::greyscaleFromMosaic) {
  const std::int32_t dstStride = m.width + 7;
  CanaryImage out(m.height, dstStride, m.width, canary, kMargin, kMargin);
  (t.*kernel)(m.buffer.data(), m.stride, m.width, m.height, type & 1, type >> 1, out.data(),
              dstStride, w[0], w[1], w[2]);
  EXPECT_TRUE(out.untouchedOutside());
  return out.writtenBytes();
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
        const Mosaic m(width, height, width + 3, GuardAt::End);
        const Weights& w = weightClasses()[weightCase++ % weightClasses().size()];
        const auto planes = bayerModel(m.buffer.data(), m.stride, width, height, type,
                                       VerticalMean::Rounded);
        std::vector<std::uint8_t> expected(planes.red.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
          expected[i] = static_cast<std::uint8_t>(
              (w[0] * planes.red[i] + w[1] * planes.green[i] + w[2] * planes.blue[i]) >> 8);
        ASSERT_EQ(runMosaicKernel(table, m, type, w, 0x3C), expected);
      }
    }
  }
}

std::vector<std::int32_t> mosaicWidths() {
  std::vector<std::int32_t> widths;
  for (std::int32_t w = 32; w <= 520; w += 8) widths.push_back(w);
  for (std::int32_t w : {1024, 1928, 2048, 4104}) widths.push_back(w);
  return widths;
}

void compareMosaicKernel(const KernelTable& variant, const KernelTable& reference,
                         MosaicKernel kernel) {
  // A set without the kernel (its greyscale path runs the row schedule)
  // has neither form.
  EXPECT_EQ(variant.greyscaleFromMosaic == nullptr,
            variant.greyscaleFromMosaicStreaming == nullptr);
  if (variant.*kernel == nullptr) return;
  std::size_t weightCase = 0;
  // Heights around the row blocks (8 rows): one block, a block and one
  // row, two blocks and a part.
  for (const std::int32_t height : {2, 3, 4, 7, 8, 9, 16, 17, 21}) {
    for (const std::int32_t width : mosaicWidths()) {
      // Wide rows at a few heights only; 2048 (rows that share cache sets,
      // taken in blocks of two) at all.
      if (width > 520 && width != 2048 && height > 9) continue;
      for (std::int32_t type = 0; type < 4; ++type) {
        const auto at = (weightCase & 1) != 0 ? GuardAt::Start : GuardAt::End;
        const std::int32_t stride = width + ((weightCase & 2) != 0 ? 5 : 0);
        const Weights& w = weightClasses()[weightCase++ % weightClasses().size()];
        SCOPED_TRACE("greyscaleFromMosaic width " + std::to_string(width) + " height " +
                     std::to_string(height) + " type " + std::to_string(type) + " weights " +
                     std::to_string(w[0]) + "," + std::to_string(w[1]) + "," +
                     std::to_string(w[2]));
        ASSERT_TRUE(pxl::bayer::kernels::greyscaleFromMosaicAccepts(width, height));
        const Mosaic m(width, height, stride, at);
        ASSERT_EQ(runMosaicKernel(variant, m, type, w, 0x5A, kernel),
                  runMosaicKernel(reference, m, type, w, 0xA5));
      }
    }
  }
  // Every weight class on one geometry with ragged strips and blocks.
  for (const Weights& w : weightClasses()) {
    for (std::int32_t type = 0; type < 4; ++type) {
      SCOPED_TRACE("greyscaleFromMosaic type " + std::to_string(type) + " weights " +
                   std::to_string(w[0]) + "," + std::to_string(w[1]) + "," +
                   std::to_string(w[2]));
      const Mosaic m(104, 11, 104, GuardAt::End);
      ASSERT_EQ(runMosaicKernel(variant, m, type, w, 0x5A, kernel),
                runMosaicKernel(reference, m, type, w, 0xA5));
    }
  }
}

void compareBayer(const KernelTable& variant, const KernelTable& reference) {
  compareRowKernels(variant, reference);
  compareMosaicKernel(variant, reference, &KernelTable::greyscaleFromMosaic);
  compareMosaicKernel(variant, reference, &KernelTable::greyscaleFromMosaicStreaming);
}

// The accelerated paths decline when the pick is the scalar reference: so
// it must be for every set of flags without the packed-integer flag, and
// never where the list has a set the flags allow.
TEST(BayerKernelChoice, ScalarReferenceExactlyWhereNoSetIsAllowed) {
  const auto list = pxl::bayer::kernels::variants();
  for (std::uint32_t flags = 0; flags <= kAllCpuFlags; ++flags) {
    const bool anyAllowed = std::any_of(list.begin(), list.end(), [&](const auto& v) {
      return pxl::frame::allows(flags, v.set);
    });
    const bool declines = pxl::frame::isScalar(pxl::bayer::kernels::variantFor(flags).set);
    if ((flags & RT_CPU_PACKED_INTEGER) == 0) {
      EXPECT_TRUE(declines) << "flags " << flags;
    } else if (!kernelChoiceIsScalar()) {
      EXPECT_EQ(declines, !anyAllowed) << "flags " << flags;
    }
  }
}

}  // namespace

std::vector<VariantCheck> bayerVariantChecks() {
  return variantChecks<KernelTable>("bayer", pxl::bayer::kernels::variants(), &compareBayer);
}

FamilyChoice bayerChoice() {
  return {"bayer", listed(pxl::bayer::kernels::variants()), &pxl::bayer::kernels::scalarKernels,
          [](std::uint32_t flags) -> const void* {
            return pxl::bayer::kernels::variantFor(flags).table;
          }};
}

}  // namespace pxltest::kernels
