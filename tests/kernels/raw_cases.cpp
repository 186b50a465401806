// The raw row kernels in the kernel harness: every SIMD variant against
// the scalar reference, function by function of the table, on rows of
// every width from 1 to 520 (whole groups for the packed unpackers) and a
// few large ones: every packing and depth, random levels (black, gain,
// white with their extremes), random grey weights, every output store in
// both 16-bit scales with random and extreme white levels. Every source row
// lies between protected pages, ending right at the page after it and in a
// second pass starting right after the page before it, so a read past
// either end faults; every destination row has canaries before and after
// it and starts from a different canary for the variant and the
// reference, so unwritten and over-written bytes both show. The 8-bit and
// 16-bit full-scale mappings, which the vector stores compute without a
// division, are also checked for every white level on a sample of values
// and for every value on many white levels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "canary.h"
#include "families.h"
#include "guarded_buffer.h"
#include "random_bytes.h"
#include "raw_quality_cases.h"
#include "raw/kernels/kernels.h"

namespace pxltest::kernels {

namespace {

namespace rk = pxl::raw::kernels;
using rk::KernelTable;
using U16 = std::uint16_t;

// A stray write up to this many bytes before or after a destination row lands on canary bytes and
// is reported. 64 bytes hold two 32-byte AVX2 registers, so a whole vector stored past the row's
// end still falls inside the margin.
constexpr std::size_t kMargin = 64;

// Widths are sample counts and multiples of `group`, because a packed unpacker takes whole groups:
// group 4 gives 4, 8, up to 520, then the large ones. The division rounds a large width down to
// whole groups; 1000, 2048 and 4100 already divide by the groups 1, 2 and 4 in use. `group` must
// be positive or the first loop does not end.
std::vector<std::int32_t> widthsIn(std::int32_t group) {
  std::vector<std::int32_t> widths;
  for (std::int32_t w = group; w <= 520; w += group) widths.push_back(w);
  for (std::int32_t w : {1000, 2048, 4100}) widths.push_back(w / group * group);
  return widths;
}

// Random 16-bit values up to `max`; now and then only the extremes.
void fillValues(U16* row, std::int32_t width, std::uint32_t max) {
  // Drawn once per row, not per value, so about one row in four consists of extremes from end to
  // end and every vector lane meets them together. In such a row about half the values are `max`,
  // a quarter 0 and a quarter 1. `max` has to be at least 1, or the 1 would lie above it.
  const bool extremes = randomInt(0, 3) == 0;
  for (std::int32_t i = 0; i < width; ++i) {
    const auto hi = static_cast<int>(max);
    row[i] = static_cast<U16>(extremes ? (randomInt(0, 1) != 0 ? hi : randomInt(0, 1))
                                       : randomInt(0, hi));
  }
}

// A source row of `bytes` bytes touching a guard page.
struct GuardedRow {
  GuardedRow(std::int64_t bytes, GuardAt at) : buffer(static_cast<std::size_t>(bytes), at) {}
  std::uint8_t* data() const { return buffer.data(); }
  // For rows of 2 * width bytes. An even byte count keeps the first sample aligned to 2 bytes even
  // when the row is pushed against the page after it.
  U16* words() const { return reinterpret_cast<U16*>(buffer.data()); }
  GuardedBuffer buffer;
};

// The destination of one call: `bytes` bytes between canary margins.
struct Destination {
  // `shift` bytes more before the row than the margin: rows at every
  // alignment.
  Destination(std::int64_t bytes, std::uint8_t canary, std::size_t shift = 0)
      : image(1, bytes, bytes, canary, kMargin, kMargin + shift) {}
  std::uint8_t* data() { return image.data(); }
  U16* words() { return image.as<U16>(); }
  CanaryImage image;
};

// The variant's and the reference's destinations agree and neither wrote
// outside its row.
::testing::AssertionResult same(const Destination& actual, const Destination& expected) {
  // The margins come first: a write outside the row is reported as such even when the row itself
  // is right. The two destinations must have the same size, since the loop below indexes both by
  // the variant's length.
  if (auto outside = actual.image.untouchedOutside(); !outside) return outside << " (variant)";
  if (auto outside = expected.image.untouchedOutside(); !outside) return outside << " (reference)";
  const std::vector<std::uint8_t> a = actual.image.rowBytes(0), e = expected.image.rowBytes(0);
  // The callers prefill with 0xA5 for the reference and 0x5A for the variant, which differ in
  // every bit. A byte that neither kernel writes therefore shows here as a difference, not as an
  // agreement.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != e[i])
      return ::testing::AssertionFailure() << "byte " << i << " is " << int(a[i]) << ", expected "
                                           << int(e[i]);
  return ::testing::AssertionSuccess();
}

// One case of the unpack table: `unpacking` is the index into KernelTable::unpack and `bits` the
// sample depth handed to the kernel. `group` is the smallest number of samples that fills whole
// bytes, such as 4 samples of 10 bits in 5 bytes or 2 of 12 bits in 3.
struct Packing {
  const char* name;
  int unpacking;
  std::uint32_t bits;
  std::int32_t group;  // samples per group
};

std::vector<Packing> packings() {
  std::vector<Packing> out = {
      {"8bit", rk::kUnpack8, 8, 1},
      {"csi2 10", rk::kUnpackCsi2Raw10, 10, 4},
      {"csi2 12", rk::kUnpackCsi2Raw12, 12, 2},
      {"csi2 14", rk::kUnpackCsi2Raw14, 14, 4},
      {"pfnc 10", rk::kUnpackPfnc10, 10, 4},
      {"pfnc 12", rk::kUnpackPfnc12, 12, 2},
      {"pfnc 14", rk::kUnpackPfnc14, 14, 4},
      {"gige 12", rk::kUnpackGige12, 12, 2},
  };
  // The 16-bit containers take their depth as a parameter, so both forms run at each depth from 8
  // to 16: 18 cases after the 8 fixed ones.
  for (std::uint32_t bits = 8; bits <= 16; ++bits) {
    out.push_back({"16le", rk::kUnpack16LE, bits, 1});
    out.push_back({"16le msb", rk::kUnpack16LEMsb, bits, 1});
  }
  return out;
}

void compareUnpack(const KernelTable& variant, const KernelTable& reference) {
  for (const Packing& p : packings())
    for (const std::int32_t width : widthsIn(p.group))
      for (const GuardAt guard : {GuardAt::End, GuardAt::Start}) {
        // Bits one sample takes in the source row, which is not always its depth: a 10-bit sample
        // takes 16 bits in the 16LE forms but 10 in the packed ones. Using `bits` for all would
        // make the 16LE rows too short, and a correct kernel would fault on the guard page.
        const std::int64_t containerBits =
            p.unpacking == rk::kUnpack16LE || p.unpacking == rk::kUnpack16LEMsb ? 16
            : p.unpacking == rk::kUnpack8                                      ? 8
                                                                               : p.bits;
        // Exact, since widths are whole groups: 4 samples of 14 bits are 56 bits, so 7 bytes. A
        // remainder would be cut off here and leave the last sample partly outside the row.
        const std::int64_t rowBytes = width * containerBits / 8;
        const GuardedRow src(rowBytes, guard);
        // Every source bit is random, including the container bits that a depth below 16 does not
        // need. Variant and reference must therefore treat those bits alike too.
        fillRandom(src.data(), static_cast<std::size_t>(rowBytes));
        SCOPED_TRACE(std::string(p.name) + " bits " + std::to_string(p.bits) + ", width " +
                     std::to_string(width) + (guard == GuardAt::End ? ", guard after" : ", guard before"));
        Destination expected(2 * width, 0xA5), actual(2 * width, 0x5A);
        reference.unpack[p.unpacking](src.data(), width, p.bits, expected.words());
        variant.unpack[p.unpacking](src.data(), width, p.bits, actual.words());
        ASSERT_TRUE(same(actual, expected));
      }
}

// Random levels of one row parity, now and then at their extremes.
rk::RowLevels randomLevels() {
  // Gains around the limits of the number formats: 4096 is unity with its two neighbours, 32767
  // and 32768 lie on either side of the signed 16-bit limit, and 65536 no longer fits 16 bits at
  // all. randomInt includes both its ends, so the index range has to follow the length of this
  // list.
  static constexpr std::uint32_t kGains[] = {0, 1, 4095, 4096, 4097, 32767, 32768, 65535, 65536};
  const auto gain = [] {
    return randomInt(0, 1) != 0 ? kGains[randomInt(0, 8)]
                                : static_cast<std::uint32_t>(randomInt(0, 65536));
  };
  // Black is drawn without regard to white or to the samples, so it is often above the sample it
  // is taken from. This makes the variant's handling of values below black count as much as the
  // ordinary range.
  const auto black = [] {
    return randomInt(0, 3) == 0 ? 0u : static_cast<std::uint32_t>(randomInt(0, 65535));
  };
  static constexpr std::uint32_t kWhites[] = {1, 255, 4095, 16383, 65519, 65534, 65535};
  const std::uint32_t white = randomInt(0, 1) != 0 ? kWhites[randomInt(0, 6)]
                                                   : static_cast<std::uint32_t>(randomInt(1, 65535));
  // Unity gains take their own path.
  if (randomInt(0, 3) == 0) return {{black(), black()}, {4096, 4096}, white};
  // The two gains are drawn independently, so a row can also have unity on one column parity and
  // another gain on the other, which must not be taken for the all-unity case.
  return {{black(), black()}, {gain(), gain()}, white};
}

void compareBalance(const KernelTable& variant, const KernelTable& reference) {
  for (const std::int32_t width : widthsIn(1))
    for (const GuardAt guard : {GuardAt::End, GuardAt::Start})
      for (int round = 0; round < 4; ++round) {
        const GuardedRow in(2 * width, guard);
        fillValues(in.words(), width, 65535);
        const rk::RowLevels levels = randomLevels();
        SCOPED_TRACE("width " + std::to_string(width) + ", black " +
                     std::to_string(levels.black[0]) + "/" + std::to_string(levels.black[1]) +
                     ", gain " + std::to_string(levels.gain[0]) + "/" +
                     std::to_string(levels.gain[1]) + ", white " + std::to_string(levels.white));
        // One pair per round serves both passes below: `expected` is written once, by the
        // reference working out of place, and also judges the variant's in-place run.
        Destination expected(2 * width, 0xA5), actual(2 * width, 0x5A);
        reference.balance(in.words(), expected.words(), width, levels);
        variant.balance(in.words(), actual.words(), width, levels);
        ASSERT_TRUE(same(actual, expected));
        // In place.
        std::memcpy(actual.words(), in.words(), 2 * static_cast<std::size_t>(width));
        variant.balance(actual.words(), actual.words(), width, levels);
        ASSERT_TRUE(same(actual, expected));
      }
}

void compareDemosaicRows(const KernelTable& variant, const KernelTable& reference) {
  for (const std::int32_t width : widthsIn(1))
    for (const GuardAt guard : {GuardAt::End, GuardAt::Start}) {
      const GuardedRow a(2 * width, guard), b(2 * width, guard), c(2 * width, guard);
      // Full 16-bit values make sums of two samples overflow 16 bits (65535 + 65535 = 131070),
      // while 12-bit ones leave headroom. One choice covers all three rows, as they are combined
      // with one another.
      const std::uint32_t max = randomInt(0, 1) != 0 ? 65535u : 4095u;
      fillValues(a.words(), width, max);
      fillValues(b.words(), width, max);
      fillValues(c.words(), width, max);
      SCOPED_TRACE("width " + std::to_string(width));
      {
        // Both output rows are checked separately, so a variant that swaps the even and the odd
        // result fails although the set of values it wrote is right.
        Destination expectedEven(2 * width, 0xA5), actualEven(2 * width, 0x5A);
        Destination expectedOdd(2 * width, 0xA5), actualOdd(2 * width, 0x5A);
        reference.horizontalPass(a.words(), width, expectedEven.words(), expectedOdd.words());
        variant.horizontalPass(a.words(), width, actualEven.words(), actualOdd.words());
        ASSERT_TRUE(same(actualEven, expectedEven));
        ASSERT_TRUE(same(actualOdd, expectedOdd));
      }
      {
        Destination expected(2 * width, 0xA5), actual(2 * width, 0x5A);
        reference.meanRows(a.words(), b.words(), expected.words(), width);
        variant.meanRows(a.words(), b.words(), actual.words(), width);
        ASSERT_TRUE(same(actual, expected));
      }
      {
        Destination expected(2 * width, 0xA5), actual(2 * width, 0x5A);
        reference.blendRows(a.words(), b.words(), c.words(), expected.words(), width);
        variant.blendRows(a.words(), b.words(), c.words(), actual.words(), width);
        ASSERT_TRUE(same(actual, expected));
      }
      // Grey weights of 0 to 256 summing to 255, 256 or 257, as the call
      // scales them; the clamp at random white levels.
      for (int round = 0; round < 3; ++round) {
        const std::uint32_t sum = static_cast<std::uint32_t>(randomInt(255, 257));
        const auto red = static_cast<std::uint32_t>(randomInt(0, 256));
        // Held at 0 because `sum` is unsigned: sum 255 with red 256 would wrap to a huge rest. In
        // that one case green and blue are 0 and the weights add up to 256, not 255.
        const std::uint32_t rest = sum > red ? sum - red : 0;
        // The lower bound keeps blue at 256 or less, the upper one keeps it from going below 0.
        // With sum 257 and red 0 the rest is 257, so green runs from 1 to 256 and blue from 256
        // down to 1; with a rest of 100 green runs from 0 to 100.
        const auto green = static_cast<std::uint32_t>(
            randomInt(rest > 256 ? static_cast<int>(rest - 256) : 0, rest < 256 ? static_cast<int>(rest) : 256));
        const std::uint32_t blue = rest - green;
        const rk::GreyWeights weights{red, green, blue,
                                      static_cast<std::uint32_t>(randomInt(0, 1) != 0 ? 65535 : randomInt(1, 65535))};
        SCOPED_TRACE("grey weights " + std::to_string(red) + ", " + std::to_string(green) + ", " +
                     std::to_string(blue) + ", white " + std::to_string(weights.white));
        Destination expected(2 * width, 0xA5), actual(2 * width, 0x5A);
        reference.greyRow(a.words(), b.words(), c.words(), expected.words(), width, weights);
        variant.greyRow(a.words(), b.words(), c.words(), actual.words(), width, weights);
        ASSERT_TRUE(same(actual, expected));
      }
    }
}

// White levels for the stores: half of the draws come from values next to powers of two and at
// both ends of the range, the rest from the whole range. The result is never 0, so a row of values
// up to it can hold the 1 that fillValues writes among its extremes.
std::uint32_t randomWhite() {
  static constexpr std::uint32_t kWhites[] = {1,    2,     3,     127,   128,   129,   254,
                                              255,  256,   257,   1023,  4095,  32767, 32768,
                                              32769, 65534, 65535};
  return randomInt(0, 1) != 0 ? kWhites[randomInt(0, 16)]
                              : static_cast<std::uint32_t>(randomInt(1, 65535));
}

void compareStores(const KernelTable& variant, const KernelTable& reference) {
  // Row 0 is the reference and row 1 the variant; the columns are ordered with the two 3-byte
  // formats first. The pixel size in the loop below relies on that order, so a new format has to
  // go on the right side of it.
  const rk::StorePels8 pels8[2][4] = {
      {reference.storeRGB24, reference.storeBGR24, reference.storeRGBA32, reference.storeBGRA32},
      {variant.storeRGB24, variant.storeBGR24, variant.storeRGBA32, variant.storeBGRA32}};
  for (const std::int32_t width : widthsIn(1))
    for (const GuardAt guard : {GuardAt::End, GuardAt::Start})
      for (const bool full16 : {false, true}) {
        const std::uint32_t white = randomWhite();
        const rk::OutputScale scale = rk::outputScaleFor(white, full16);
        const GuardedRow r(2 * width, guard), g(2 * width, guard), b(2 * width, guard);
        // No sample exceeds `white`, the level the scale was made for.
        fillValues(r.words(), width, white);
        fillValues(g.words(), width, white);
        fillValues(b.words(), width, white);
        SCOPED_TRACE("width " + std::to_string(width) + ", white " + std::to_string(white) +
                     (full16 ? ", full scale" : ", native"));
        {
          Destination expected(2 * width, 0xA5), actual(2 * width, 0x5A);
          reference.storePlane16(r.words(), expected.words(), width, scale);
          variant.storePlane16(r.words(), actual.words(), width, scale);
          ASSERT_TRUE(same(actual, expected));
        }
        {
          // Three samples of 2 bytes for each pixel.
          Destination expected(6 * width, 0xA5), actual(6 * width, 0x5A);
          reference.storeRGB48(r.words(), g.words(), b.words(), expected.words(), width, scale);
          variant.storeRGB48(r.words(), g.words(), b.words(), actual.words(), width, scale);
          ASSERT_TRUE(same(actual, expected));
        }
        {
          Destination expected(width, 0xA5), actual(width, 0x5A);
          reference.storePlane8(r.words(), expected.data(), width, scale);
          variant.storePlane8(r.words(), actual.data(), width, scale);
          ASSERT_TRUE(same(actual, expected));
        }
        for (int f = 0; f < 4; ++f) {
          SCOPED_TRACE("pels " + std::to_string(f));
          // Bytes per pixel: 3 without the fourth channel, 4 with it. Its byte is compared like
          // the others, so the variant has to write the same value there as the reference.
          const std::int64_t size = f < 2 ? 3 : 4;
          Destination expected(size * width, 0xA5), actual(size * width, 0x5A);
          pels8[0][f](r.words(), g.words(), b.words(), expected.data(), width, scale);
          pels8[1][f](r.words(), g.words(), b.words(), actual.data(), width, scale);
          ASSERT_TRUE(same(actual, expected));
        }
      }
}

// The fused interior store of every byte order: six horizontal-pass rows
// of values up to a random white level (as the ring holds them), each
// between guard pages.
void compareInterior(const KernelTable& variant, const KernelTable& reference) {
  for (const std::int32_t width : widthsIn(1))
    for (const GuardAt guard : {GuardAt::End, GuardAt::Start}) {
      const std::uint32_t white = randomWhite();
      const rk::OutputScale scale = rk::outputScaleFor(white, false);
      // `rows` below holds only pointers into these buffers, so they must live until the last byte
      // order has run. Having six separate buffers puts a guard page at each input row, and an
      // overread of any one of them faults.
      const GuardedRow own(2 * width, guard), ownAbove(2 * width, guard), ownBelow(2 * width, guard),
          green(2 * width, guard), greenAbove(2 * width, guard), greenBelow(2 * width, guard);
      for (const GuardedRow* row : {&own, &ownAbove, &ownBelow, &green, &greenAbove, &greenBelow})
        fillValues(row->words(), width, white);
      const rk::InteriorRows rows{own.words(),   ownAbove.words(),   ownBelow.words(),
                                  green.words(), greenAbove.words(), greenBelow.words()};
      SCOPED_TRACE("width " + std::to_string(width) + ", white " + std::to_string(white));
      // The same input goes through each byte order with fresh destinations. As in compareStores,
      // the first two orders have 3 bytes per pixel and the later ones 4, which fixes the row
      // size.
      for (int f = 0; f < rk::kInteriorPels8Count; ++f) {
        SCOPED_TRACE("byte order " + std::to_string(f));
        const std::int64_t size = f < 2 ? 3 : 4;
        Destination expected(size * width, 0xA5), actual(size * width, 0x5A);
        reference.interiorPels8[f](rows, expected.data(), width, scale);
        variant.interiorPels8[f](rows, actual.data(), width, scale);
        ASSERT_TRUE(same(actual, expected));
      }
    }
}

// The streaming interior planes: the three output rows each at its own
// alignment (the streaming stores start at the first 16-byte boundary).
void compareInteriorPlanes(const KernelTable& variant, const KernelTable& reference) {
  for (const std::int32_t width : widthsIn(1))
    for (const GuardAt guard : {GuardAt::End, GuardAt::Start}) {
      const GuardedRow own(2 * width, guard), ownAbove(2 * width, guard), ownBelow(2 * width, guard),
          green(2 * width, guard), greenAbove(2 * width, guard), greenBelow(2 * width, guard);
      // The planes are written without an OutputScale, so there is no white level to respect here
      // and the values may span all 16 bits.
      const std::uint32_t max = randomInt(0, 1) != 0 ? 65535u : 4095u;
      for (const GuardedRow* row : {&own, &ownAbove, &ownBelow, &green, &greenAbove, &greenBelow})
        fillValues(row->words(), width, max);
      const rk::InteriorRows rows{own.words(),   ownAbove.words(),   ownBelow.words(),
                                  green.words(), greenAbove.words(), greenBelow.words()};
      std::size_t shifts[3];
      // An even number of bytes from 0 to 14: the eight positions a 16-bit sample can have within
      // 16 bytes. Each plane draws its own, so with shifts of 0, 2 and 14, for example, the three
      // rows do not reach a 16-byte boundary at the same sample.
      for (std::size_t& shift : shifts) shift = 2 * static_cast<std::size_t>(randomInt(0, 7));
      SCOPED_TRACE("width " + std::to_string(width) + ", plane offsets " +
                   std::to_string(shifts[0]) + ", " + std::to_string(shifts[1]) + ", " +
                   std::to_string(shifts[2]));
      // The reference gets the same shifts as the variant, and only the canary differs. The shift
      // widens the margin before the row, so the bytes it adds are not part of the row that is
      // compared.
      Destination expected[3] = {{2 * width, 0xA5, shifts[0]}, {2 * width, 0xA5, shifts[1]},
                                 {2 * width, 0xA5, shifts[2]}};
      Destination actual[3] = {{2 * width, 0x5A, shifts[0]}, {2 * width, 0x5A, shifts[1]},
                               {2 * width, 0x5A, shifts[2]}};
      reference.streamInteriorPlanes16(rows, expected[0].words(), expected[1].words(),
                                       expected[2].words(), width);
      variant.streamInteriorPlanes16(rows, actual[0].words(), actual[1].words(), actual[2].words(),
                                     width);
      for (int p = 0; p < 3; ++p) ASSERT_TRUE(same(actual[p], expected[p])) << "plane " << p;
    }
}

// The mapping of the variant's plane store against the reference's for
// values `values` at white level W: 8-bit, or 16-bit full scale.
template <bool Full16>
::testing::AssertionResult sameMapping(const KernelTable& variant, const KernelTable& reference,
                                       std::uint32_t white, const std::vector<U16>& values) {
  // Values above `white` are not for this function; both callers build their lists from 0 to
  // `white`. The function has neither guard pages nor canaries, which compareStores covers, and so
  // stays cheap enough to run for every white level.
  const rk::OutputScale scale = rk::outputScaleFor(white, Full16);
  const auto n = static_cast<std::int32_t>(values.size());
  using Out = std::conditional_t<Full16, U16, std::uint8_t>;
  // Both start at zero, so a value that neither store writes would pass as equal here; the
  // canaries in compareStores are what shows unwritten samples.
  std::vector<Out> expected(values.size()), actual(values.size());
  if constexpr (Full16) {
    reference.storePlane16(values.data(), expected.data(), n, scale);
    variant.storePlane16(values.data(), actual.data(), n, scale);
  } else {
    reference.storePlane8(values.data(), expected.data(), n, scale);
    variant.storePlane8(values.data(), actual.data(), n, scale);
  }
  for (std::size_t i = 0; i < values.size(); ++i)
    if (expected[i] != actual[i])
      return ::testing::AssertionFailure() << "white " << white << ", value " << values[i] << ": "
                                           << int(actual[i]) << ", expected " << int(expected[i]);
  return ::testing::AssertionSuccess();
}

// Every white level: the values 0 to 31, W - 31 to W, and 64 random ones;
// then every value for the white levels at the estimates' boundaries and
// some random ones.
template <bool Full16>
void compareMapping(const KernelTable& variant, const KernelTable& reference) {
  std::vector<U16> values;
  // The counter is 32 bits wide because the range ends at 65535: a 16-bit one would wrap to 0 and
  // never leave the loop. The same holds for `y` below.
  for (std::uint32_t white = 1; white <= 65535; ++white) {
    values.clear();
    // The second condition matters for small white levels. White 10 gives 0 to 10 here and again 0
    // to 10 from the next loop, then the 64 random values; the repeats do no harm. White 1000
    // gives 0 to 31, 969 to 1000 and the random ones, 128 values in all.
    for (std::uint32_t y = 0; y < 32 && y <= white; ++y) values.push_back(static_cast<U16>(y));
    for (std::uint32_t y = white > 31 ? white - 31 : 0; y <= white; ++y)
      values.push_back(static_cast<U16>(y));
    for (int k = 0; k < 64; ++k) values.push_back(static_cast<U16>(randomInt(0, static_cast<int>(white))));
    ASSERT_TRUE(sameMapping<Full16>(variant, reference, white, values));
  }
  std::vector<std::uint32_t> whites = {1,    2,    3,     127,   128,   129,   255,   256,
                                       257,  510,  511,   1023,  4095,  16383, 21845, 32767,
                                       32768, 32769, 43690, 65534, 65535};
  for (int k = 0; k < 40; ++k) whites.push_back(static_cast<std::uint32_t>(randomInt(1, 65535)));
  // Exhaustive in the values, up to 65536 of them for each level, and therefore limited to these
  // 61 white levels. The pass above is the other way round: all levels, but at most 128 values for
  // each.
  for (const std::uint32_t white : whites) {
    // One more than the white level, since both 0 and `white` are included. The list is filled by
    // index, so whatever the pass before left in it is overwritten.
    values.resize(white + 1);
    for (std::uint32_t y = 0; y <= white; ++y) values[y] = static_cast<U16>(y);
    ASSERT_TRUE(sameMapping<Full16>(variant, reference, white, values));
  }
}

// Runs the comparisons one after another, each under a trace that names it in a failure. A failed
// ASSERT returns only from the function it stands in, so a mismatch in one comparison ends that
// one and the next still run; one call can report several broken kernels. The blocks limit each
// trace to its own comparison.
void compareRaw(const KernelTable& variant, const KernelTable& reference) {
  {
    SCOPED_TRACE("unpack");
    compareUnpack(variant, reference);
  }
  {
    SCOPED_TRACE("balance");
    compareBalance(variant, reference);
  }
  {
    SCOPED_TRACE("demosaic rows");
    compareDemosaicRows(variant, reference);
  }
  {
    SCOPED_TRACE("stores");
    compareStores(variant, reference);
  }
  {
    SCOPED_TRACE("fused interior stores");
    compareInterior(variant, reference);
  }
  {
    SCOPED_TRACE("streaming interior planes");
    compareInteriorPlanes(variant, reference);
  }
  {
    SCOPED_TRACE("8-bit mapping");
    // The template argument picks both the scale and the store: false maps to 8 bits through
    // storePlane8, true to the full 16-bit range through storePlane16.
    compareMapping<false>(variant, reference);
  }
  {
    SCOPED_TRACE("16-bit full-scale mapping");
    compareMapping<true>(variant, reference);
  }
  {
    SCOPED_TRACE("quality rows");
    compareRawQualityRows(variant, reference);
  }
}

}  // namespace

// Pairs the listed raw variants with compareRaw, which gets the variant first and the reference
// second. A kernel added to KernelTable is tested only once a comparison reached from compareRaw
// calls it.
std::vector<VariantCheck> rawVariantChecks() {
  return variantChecks<KernelTable>("raw", rk::variants(), &compareRaw);
}

FamilyChoice rawChoice() {
  // Tables are handed over as untyped pointers, so that families with different table types fit
  // one FamilyChoice. The tests compare these pointers by address, so the pick has to return the
  // very table object that the list names, not a copy with equal contents.
  return {"raw", listed(rk::variants()), &rk::scalarKernels,
          [](std::uint32_t flags) -> const void* { return rk::variantFor(flags).table; }};
}

}  // namespace pxltest::kernels
