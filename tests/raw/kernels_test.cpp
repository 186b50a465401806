// Every raw kernel variant of this build against the scalar reference, row
// function by row function, on random rows of widths 1 to 300 (whole
// groups for the unpackers): the same values, and nothing written past the
// row. The variants the processor cannot run are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/instruction_sets.h"
#include "processor.h"
#include "random_bytes.h"
#include "raw/kernels/kernels.h"

namespace {

using namespace pxl::raw::kernels;
using U16 = std::uint16_t;

// Collects what the processor probes report into a flag word and lets allows() judge it against
// the variant's instruction set. A variant that fails here is passed over, because running its
// instructions on this processor could end the whole test program.
bool runsHere(const Variant& v) {
  std::uint32_t flags = 0;
  if (pxltest::processorHasPackedInteger()) flags |= RT_CPU_PACKED_INTEGER;
  if (pxltest::processorHasAvx2()) flags |= RT_CPU_AVX2;
  return pxl::frame::allows(flags, v.set);
}

// The wanted and the got row start with the same canaries, so a whole-row comparison covers the
// tail as well. An element that a variant fails to write shows up too, unless the reference value
// happens to equal the canary.
constexpr U16 kCanary16 = 0xBEEF;
constexpr std::uint8_t kCanary8 = 0xA7;

// Values run from 0 to maximum inclusive, and maximum must fit 16 bits or the cast would wrap. The
// vector has exactly width elements with no spare room, so a kernel has no valid input after the
// last sample.
std::vector<U16> randomRow(std::int32_t width, std::uint32_t maximum) {
  std::vector<U16> row(static_cast<std::size_t>(width));
  for (U16& v : row) v = static_cast<U16>(pxltest::randomInt(0, static_cast<int>(maximum)));
  return row;
}

// Output rows of `width` elements and 40 canaries after them.
template <typename T>
std::vector<T> outputRow(std::int32_t width, T canary) {
  // The 40 spare elements keep a moderate overrun inside the vector, where the comparison sees it:
  // 80 bytes for 16-bit rows, 40 bytes for 8-bit rows.
  return std::vector<T>(static_cast<std::size_t>(width) + 40, canary);
}

class RawKernels : public ::testing::Test {
 protected:
  // The body is a plain function pointer, so the lambdas passed in can capture nothing and get the
  // table and name as arguments. A failed ASSERT returns from the lambda only, and the loop goes
  // on to the next variant. If no variant is left to run, the test passes without a comparison.
  void forEachVariant(void (*body)(const KernelTable& k, const std::string& name)) {
    for (const Variant& v : variants()) {
      // The reference is recognised by its table's address; comparing it with itself would show
      // nothing.
      if (v.table == &scalarKernels) continue;
      if (!runsHere(v)) continue;
      body(*v.table, v.set.name);
    }
  }
};

TEST_F(RawKernels, Unpack) {
  forEachVariant([](const KernelTable& k, const std::string& name) {
    // A packing with one depth: group samples occupy groupBytes bytes, and widths must be whole
    // groups.
    struct U {
      Unpacking u;
      std::uint32_t bits;
      std::int32_t group, groupBytes;
    };
    std::vector<U> list{{kUnpack8, 8, 1, 1}};
    // Both 16-bit container packings take each depth from 8 to 16. The source bytes are fully
    // random, so bits outside the sample's depth are set as well and a variant must treat them as
    // the scalar code does.
    for (std::uint32_t n = 8; n <= 16; ++n) {
      list.push_back({kUnpack16LE, n, 1, 2});
      list.push_back({kUnpack16LEMsb, n, 1, 2});
    }
    // Group sizes are the smallest that fill whole bytes: 4 samples of 10 bits are 40 bits or 5
    // bytes, 2 of 12 bits are 3 bytes, 4 of 14 bits are 7 bytes.
    list.insert(list.end(), {{kUnpackCsi2Raw10, 10, 4, 5}, {kUnpackCsi2Raw12, 12, 2, 3},
                             {kUnpackCsi2Raw14, 14, 4, 7}, {kUnpackPfnc10, 10, 4, 5},
                             {kUnpackPfnc12, 12, 2, 3}, {kUnpackPfnc14, 14, 4, 7},
                             {kUnpackGige12, 12, 2, 3}});
    for (const U& u : list)
      for (std::int32_t width = u.group; width <= 300; width += u.group) {
        // The division is exact because width advances by whole groups. Eight 14-bit samples need
        // 8 / 4 * 7 = 14 bytes, and the buffer holds no more than that.
        const std::vector<std::uint8_t> src = pxltest::randomBytes(
            static_cast<std::size_t>(width / u.group * u.groupBytes));
        auto want = outputRow<U16>(width, kCanary16), got = want;
        scalarKernels.unpack[u.u](src.data(), width, u.bits, want.data());
        k.unpack[u.u](src.data(), width, u.bits, got.data());
        ASSERT_EQ(got, want) << name << " unpacking " << u.u << " bits " << u.bits << " width "
                             << width;
      }
  });
}

// Each variant is run twice on the same input, into a separate row and then in place, and both
// results must equal the one scalar result.
TEST_F(RawKernels, Balance) {
  forEachVariant([](const KernelTable& k, const std::string& name) {
    for (std::int32_t width = 1; width <= 300; ++width)
      for (std::uint32_t bits : {8u, 12u, 16u}) {
        const std::uint32_t maximum = (1u << bits) - 1;
        RowLevels l{};
        // Black levels are drawn independently of white, so white may lie at or below black, for
        // example black 200 with white 50 at 8 bits. The variants must match the scalar result
        // there too.
        for (int i = 0; i < 2; ++i) {
          l.black[i] = static_cast<std::uint32_t>(pxltest::randomInt(0, static_cast<int>(maximum)));
          const int kind = pxltest::randomInt(0, 3);
          // Half of the draws use the two fixed gains. 65536 is the top of the range and does not
          // fit in 16 bits, and a purely random draw would seldom reach it.
          l.gain[i] = kind == 0 ? 4096u : kind == 1 ? 65536u
                                                    : static_cast<std::uint32_t>(pxltest::randomInt(0, 65536));
        }
        l.white = static_cast<std::uint32_t>(pxltest::randomInt(1, static_cast<int>(maximum)));
        const std::vector<U16> in = randomRow(width, maximum);
        auto want = outputRow<U16>(width, kCanary16), got = want;
        scalarKernels.balance(in.data(), want.data(), width, l);
        k.balance(in.data(), got.data(), width, l);
        ASSERT_EQ(got, want) << name << " width " << width;
        // In place.
        std::vector<U16> inPlace = in;
        // The canaries are appended after the samples so that the buffer has the length and tail
        // of want and can be compared whole.
        inPlace.resize(want.size(), kCanary16);
        // With input and output the same, a variant that reads a sample again after storing over
        // it gives a different row.
        k.balance(inPlace.data(), inPlace.data(), width, l);
        ASSERT_EQ(inPlace, want) << name << " in place, width " << width;
      }
  });
}

TEST_F(RawKernels, DemosaicRows) {
  forEachVariant([](const KernelTable& k, const std::string& name) {
    for (std::int32_t width = 1; width <= 300; ++width) {
      // Full-range samples make sums outgrow 16 bits: 65535 + 65535 is 131070, so a variant that
      // drops the carry is caught.
      const std::vector<U16> a = randomRow(width, 65535), b = randomRow(width, 65535),
                             c = randomRow(width, 65535);
      auto wantE = outputRow<U16>(width, kCanary16), wantO = wantE, gotE = wantE, gotO = wantE;
      scalarKernels.horizontalPass(a.data(), width, wantE.data(), wantO.data());
      k.horizontalPass(a.data(), width, gotE.data(), gotO.data());
      ASSERT_EQ(gotE, wantE) << name << " horizontal even, width " << width;
      ASSERT_EQ(gotO, wantO) << name << " horizontal odd, width " << width;
      auto want = outputRow<U16>(width, kCanary16), got = want;
      scalarKernels.meanRows(a.data(), b.data(), want.data(), width);
      k.meanRows(a.data(), b.data(), got.data(), width);
      ASSERT_EQ(got, want) << name << " mean, width " << width;
      // The rows from the mean are reused. They are equal at this point and their tails intact, so
      // an element the blend skips keeps its mean value and normally differs from the reference.
      scalarKernels.blendRows(a.data(), b.data(), c.data(), want.data(), width);
      k.blendRows(a.data(), b.data(), c.data(), got.data(), width);
      ASSERT_EQ(got, want) << name << " blend, width " << width;
    }
  });
}

TEST_F(RawKernels, GreyAndStores) {
  forEachVariant([](const KernelTable& k, const std::string& name) {
    const std::uint32_t whites[] = {1, 2, 255, 256, 1023, 4000, 4095, 16383, 65534, 65535};
    // The weights need not sum to 256: 85 * 3 is 255 and 1 + 1 + 255 is 257. With the latter and
    // full-scale samples the weighted sum is 257 * 65535 = 16842495, which is more than 24 bits
    // hold.
    const GreyWeights weights[] = {{77, 150, 29, 0}, {85, 85, 85, 0}, {1, 1, 255, 0},
                                   {256, 0, 0, 0},   {0, 0, 256, 0},  {128, 64, 64, 0}};
    // Widths 1 to 40 are all run, then every seventh up to 299. As 7 is odd, the later widths
    // still leave varied remainders for any power-of-two vector length.
    for (std::int32_t width = 1; width <= 300; width += (width < 40 ? 1 : 7))
      for (std::uint32_t white : whites)
        for (std::uint32_t full16 : {0u, 1u}) {
          const std::vector<U16> r = randomRow(width, white), g = randomRow(width, white),
                                 b = randomRow(width, white);
          GreyWeights w = weights[pxltest::randomInt(0, 5)];
          // Set on the copy, since the table entries serve every white level. The samples above
          // are drawn up to this same white.
          w.white = white;
          auto want = outputRow<U16>(width, kCanary16), got = want;
          scalarKernels.greyRow(r.data(), g.data(), b.data(), want.data(), width, w);
          k.greyRow(r.data(), g.data(), b.data(), got.data(), width, w);
          ASSERT_EQ(got, want) << name << " grey, width " << width << " white " << white;
          const OutputScale s = outputScaleFor(white, full16 != 0);
          scalarKernels.storePlane16(r.data(), want.data(), width, s);
          k.storePlane16(r.data(), got.data(), width, s);
          ASSERT_EQ(got, want) << name << " plane16, width " << width << " white " << white;
          auto want8 = outputRow<std::uint8_t>(width, kCanary8), got8 = want8;
          scalarKernels.storePlane8(r.data(), want8.data(), width, s);
          k.storePlane8(r.data(), got8.data(), width, s);
          ASSERT_EQ(got8, want8) << name << " plane8, width " << width << " white " << white;
          // Three 16-bit elements per pel, so the canaries start at element 3 * width.
          auto want48 = outputRow<U16>(3 * width, kCanary16), got48 = want48;
          scalarKernels.storeRGB48(r.data(), g.data(), b.data(), want48.data(), width, s);
          k.storeRGB48(r.data(), g.data(), b.data(), got48.data(), width, s);
          ASSERT_EQ(got48, want48) << name << " RGB48, width " << width << " white " << white;
          // Pointers to members let one loop body run the same store of the scalar table and of
          // the variant.
          const StorePels8 KernelTable::*stores[] = {&KernelTable::storeRGB24, &KernelTable::storeBGR24,
                                                     &KernelTable::storeRGBA32,
                                                     &KernelTable::storeBGRA32};
          for (int i = 0; i < 4; ++i) {
            // Sized for four bytes per pel in all orders. At width 10 the row has 80 bytes; a
            // three-byte order fills 30 and the other 50 must stay canaries.
            auto wantP = outputRow<std::uint8_t>(4 * width, kCanary8), gotP = wantP;
            (scalarKernels.*stores[i])(r.data(), g.data(), b.data(), wantP.data(), width, s);
            (k.*stores[i])(r.data(), g.data(), b.data(), gotP.data(), width, s);
            ASSERT_EQ(gotP, wantP) << name << " pels " << i << ", width " << width << " white "
                                   << white;
          }
        }
  });
}

// The fused interior store is the vertical mean and blend, then the pel
// store with the own colour as red: of the scalar rows, in each byte order.
TEST_F(RawKernels, FusedInteriorStoreIsMeanBlendThenStore) {
  forEachVariant([](const KernelTable& k, const std::string& name) {
    // The order must match the indices of interiorPels8, since i selects from both, and
    // kInteriorPels8Count must not exceed the four entries here.
    const StorePels8 KernelTable::*stores[] = {&KernelTable::storeRGB24, &KernelTable::storeBGR24,
                                               &KernelTable::storeRGBA32,
                                               &KernelTable::storeBGRA32};
    for (std::int32_t width = 1; width <= 300; width += (width < 40 ? 1 : 7))
      for (std::uint32_t white : {1u, 255u, 4031u, 40000u, 65535u}) {
        const std::vector<U16> own = randomRow(width, white), above = randomRow(width, white),
                               below = randomRow(width, white), green = randomRow(width, white),
                               greenAbove = randomRow(width, white),
                               greenBelow = randomRow(width, white);
        std::vector<U16> missing(own.size()), blended(own.size());
        scalarKernels.meanRows(above.data(), below.data(), missing.data(), width);
        scalarKernels.blendRows(greenAbove.data(), greenBelow.data(), green.data(), blended.data(),
                                width);
        // Holds pointers into the vectors above, which must stay alive and unresized until the
        // kernel has run.
        const InteriorRows rows{own.data(),   above.data(),      below.data(),
                                green.data(), greenAbove.data(), greenBelow.data()};
        const OutputScale s = outputScaleFor(white, false);
        for (int i = 0; i < kInteriorPels8Count; ++i) {
          auto want = outputRow<std::uint8_t>(4 * width, kCanary8), got = want;
          (scalarKernels.*stores[i])(own.data(), blended.data(), missing.data(), want.data(), width,
                                     s);
          k.interiorPels8[i](rows, got.data(), width, s);
          ASSERT_EQ(got, want) << name << " order " << i << ", width " << width << " white "
                               << white;
        }
      }
  });
}

// The streaming interior planes are the own colour, the vertical mean and
// the blend of the scalar rows.
TEST_F(RawKernels, InteriorPlanesAreOwnMeanAndBlend) {
  forEachVariant([](const KernelTable& k, const std::string& name) {
    for (std::int32_t width = 1; width <= 300; width += (width < 40 ? 1 : 7)) {
      const std::vector<U16> own = randomRow(width, 65535), above = randomRow(width, 65535),
                             below = randomRow(width, 65535), green = randomRow(width, 65535),
                             greenAbove = randomRow(width, 65535),
                             greenBelow = randomRow(width, 65535);
      auto wantMissing = outputRow<U16>(width, kCanary16), wantGreen = wantMissing;
      scalarKernels.meanRows(above.data(), below.data(), wantMissing.data(), width);
      scalarKernels.blendRows(greenAbove.data(), greenBelow.data(), green.data(), wantGreen.data(),
                              width);
      auto wantOwn = outputRow<U16>(width, kCanary16);
      std::copy(own.begin(), own.end(), wantOwn.begin());
      // The three planes are separate ordinary vectors with their own canaries, so an overrun in
      // any one is seen. They get no alignment beyond what the vector's allocator gives.
      auto gotOwn = outputRow<U16>(width, kCanary16), gotMissing = gotOwn, gotGreen = gotOwn;
      const InteriorRows rows{own.data(),   above.data(),      below.data(),
                              green.data(), greenAbove.data(), greenBelow.data()};
      k.streamInteriorPlanes16(rows, gotOwn.data(), gotMissing.data(), gotGreen.data(), width);
      ASSERT_EQ(gotOwn, wantOwn) << name << " own, width " << width;
      ASSERT_EQ(gotMissing, wantMissing) << name << " missing, width " << width;
      ASSERT_EQ(gotGreen, wantGreen) << name << " green, width " << width;
    }
  });
}

// The scalar 8-bit and 16-bit scaling against the formulas for every white
// level and every value: the reference the variants are held to.
TEST(RawScaling, ScalarStoresForEveryWhiteLevel) {
  std::vector<U16> values(65536);
  for (std::uint32_t y = 0; y < 65536; ++y) values[y] = static_cast<U16>(y);
  std::vector<std::uint8_t> out8(65536);
  std::vector<U16> out16(65536);
  // Levels 1 to 300 are taken one by one, then in steps of 997.
  for (std::uint32_t white = 1; white <= 65535; white += (white < 300 ? 1 : 997)) {
    // As values[y] is y, the first white + 1 entries are exactly the samples 0 to white.
    const auto n = static_cast<std::int32_t>(white + 1);
    const OutputScale s = outputScaleFor(white, true);
    scalarKernels.storePlane8(values.data(), out8.data(), n, s);
    scalarKernels.storePlane16(values.data(), out16.data(), n, s);
    for (std::uint32_t y = 0; y <= white; ++y) {
      // This is y * 255 / white rounded to nearest with halves up, in integers. For y 1 and white
      // 2 it is (510 + 2) / 4 = 128, from 127.5.
      ASSERT_EQ(out8[y], (y * 510 + white) / (2 * white)) << y << " / " << white;
      // The same rounding to 65535. The product alone passes 32 bits from y = 32769 on, hence the
      // 64-bit operands.
      ASSERT_EQ(out16[y], (std::uint64_t{y} * 131070 + white) / (2 * std::uint64_t{white}))
          << y << " / " << white;
    }
    // White must reach the exact top of each range, checked against literals and not the formula.
    EXPECT_EQ(out8[white], 255);
    EXPECT_EQ(out16[white], 65535);
  }
}

}  // namespace
