// The checks of the conversions in their documented order: for each check,
// every later one made to fail too and every earlier one passing, the call
// returns that check's status, consults no hook and writes nothing. Then
// the cases of each check one by one, pxlraw_rowBytes, and the records:
// init functions and the structSize rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "canary.h"
#include "hook_recorder.h"
#include "pxl/raw.h"
#include "raw/records.h"

namespace {

using pxltest::CanaryImage;

// A valid call: an 8 x 3 GRBG mosaic of CSI-2 RAW10 to GREY16.
struct Call {
  // 192 bytes, so a valid case may use any source stride up to 64 for its 3 rows. The widest one
  // used is 16, for 8 samples of two bytes.
  std::vector<std::uint8_t> source = std::vector<std::uint8_t>(3 * 64, 0x5A);
  // Room for every layout the cases pick: 3 rows of up to 64 bytes.
  CanaryImage image{3, 64, 64};
  // The second and third planes for the case that converts to PLANES16; the first plane goes to
  // image.
  CanaryImage planes[2] = {CanaryImage{3, 64, 64}, CanaryImage{3, 64, 64}};
  pxlraw_Source src{};
  pxlraw_Options options{};
  pxlraw_Output out{};
  // The calls go through these pointers so that a case can pass null or another record. They point
  // into this same object, so a copied Call would still refer to the records of the one it was
  // copied from; the tests build each Call in place.
  const pxlraw_Source* srcPointer = &src;
  const pxlraw_Options* optionsPointer = &options;
  const pxlraw_Output* outPointer = &out;
  // The band covers all 3 rows by default, so convertRows accepts a valid Call just as the
  // whole-image conversion does. Only convertRows gets these two values.
  std::int32_t firstRow = 0;
  std::int32_t rowCount = 3;

  // Both strides are set to their minimum: 8 samples x 10 bits = 80 bits = 10 source bytes, and 8
  // pixels x 2 bytes = 16 output bytes. One byte less in either is therefore an error, and a case
  // that widens samples or pixels must raise the stride too if it is meant to succeed.
  Call() {
    pxlraw_initSource(&src, sizeof src);
    src.width = 8;
    src.height = 3;
    src.packing = PXLRAW_PACKING_CSI2;
    src.bits = 10;
    src.pattern = PXLRAW_PATTERN_GRBG;
    src.data = source.data();
    src.stride = 10;
    pxlraw_initOptions(&options, sizeof options);
    pxlraw_initOutput(&out, sizeof out);
    out.format = PXLRAW_FORMAT_GREY16;
    out.data[0] = image.data();
    out.stride = 16;
  }
};

// One check: the status it returns and a breaker that turns a valid Call into one that fails it.
struct Check {
  const char* name;
  std::uint32_t status;
  std::function<void(Call&)> fail;
};

// In the documented order; each breaker leaves every earlier check passing.
const std::vector<Check>& checks() {
  // The position in this list is the order under test, so a new check must be inserted where the
  // conversions make it. The values are chosen to survive combination: width 6 passes "width < 1"
  // but is no multiple of the 4 samples in a RAW10 group, and 1024 is 2^10, one above the largest
  // 10-bit level. The last breaker makes the weights sum to 0.4 + 0.587 + 0.114 = 1.101.
  static const std::vector<Check> list{
      {"record", PXLRAW_ERR_BAD_RECORD,
       [](Call& c) { c.src.structSize = sizeof(pxlraw_Source) - 1; }},
      {"width < 1", pxl::errBadWidth, [](Call& c) { c.src.width = 0; }},
      {"height < 1", pxl::errBadHeight, [](Call& c) { c.src.height = 0; }},
      {"packing", PXLRAW_ERR_BAD_PACKING, [](Call& c) { c.src.packing = 6; }},
      {"bits", PXLRAW_ERR_BAD_BITS, [](Call& c) { c.src.bits = 11; }},
      {"whole groups", pxl::errBadWidth, [](Call& c) { c.src.width = 6; }},
      {"source stride", pxl::errBadStride, [](Call& c) { c.src.stride = 7; }},
      {"pattern", pxl::errBadPatternType, [](Call& c) { c.src.pattern = 5; }},
      {"format", PXLRAW_ERR_BAD_FORMAT, [](Call& c) { c.out.format = 10; }},
      {"output stride", pxl::errBadStride, [](Call& c) { c.out.stride = 15; }},
      {"black level", PXLRAW_ERR_BAD_LEVEL, [](Call& c) { c.options.blackLevel[3] = 1024; }},
      {"white level", PXLRAW_ERR_BAD_LEVEL, [](Call& c) { c.options.whiteLevel = 1024; }},
      {"gain", PXLRAW_ERR_BAD_GAIN, [](Call& c) { c.options.gain[2] = PXLRAW_GAIN_MAX + 1; }},
      {"scale16", PXLRAW_ERR_BAD_OPTION, [](Call& c) { c.options.scale16 = 2; }},
      {"negative weight", pxl::errNegativeWeight,
       [](Call& c) { c.options.greyWeights[1] = -0.5; }},
      {"weight sum", pxl::errWeightSum, [](Call& c) { c.options.greyWeights[0] = 0.4; }},
  };
  return list;
}

// Runs the same Call through either entry point, so each test can demand the same status from
// both.
std::uint32_t convert(Call& c, bool rows) {
  return rows ? pxlraw_convertRows(c.srcPointer, c.optionsPointer, c.outPointer, c.firstRow,
                                   c.rowCount)
              : pxlraw_convert(c.srcPointer, c.optionsPointer, c.outPointer);
}

// For entry k the breakers from the last down to k are applied to a fresh Call, so the status of k
// can come back only if it is tested before all that follow it. With k = 14, for example, both
// weight breakers are in force and the negative weight must win over the sum.
TEST(RawChecks, EachCheckWithEveryLaterOneFailing) {
  for (bool rows : {false, true}) {
    const auto& list = checks();
    for (std::size_t k = 0; k < list.size(); ++k) {
      Call c;
      // The later breakers first: a breaker that a later one would undo
      // (the weights) is applied last.
      for (std::size_t j = list.size(); j-- > k;) list[j].fail(c);
      // A bad band is added to every convertRows call as well, since the band is checked after the
      // whole list and must not be reported before any entry of it.
      if (rows) c.firstRow = -1;
      // The recorder has to exist before the call to see whether a hook is asked.
      pxltest::HookRecorder hook;
      EXPECT_EQ(convert(c, rows), list[k].status) << list[k].name << (rows ? " (rows)" : "");
      EXPECT_TRUE(hook.names().empty()) << list[k].name;
      EXPECT_TRUE(c.image.untouched()) << list[k].name;
    }
    // All checks passing: the band check of convertRows comes last.
    Call c;
    // With every listed check passing, the bad first row is what remains for convertRows to
    // refuse.
    c.firstRow = rows ? -1 : 0;
    EXPECT_EQ(convert(c, rows), rows ? pxl::errBadHeight : pxl::statusOk);
  }
}

// The cases of each check on its own: (what is changed, status).
TEST(RawChecks, CasesOfEachCheck) {
  // Each case changes a valid Call in one respect, plus whatever else is needed to keep the other
  // checks from deciding the result.
  struct Case {
    const char* name;
    std::function<void(Call&)> change;
    std::uint32_t status;
  };
  const Case cases[] = {
      {"valid", [](Call&) {}, pxl::statusOk},
      {"source null", [](Call& c) { c.srcPointer = nullptr; }, PXLRAW_ERR_BAD_RECORD},
      {"output null", [](Call& c) { c.outPointer = nullptr; }, PXLRAW_ERR_BAD_RECORD},
      {"options null: defaults", [](Call& c) { c.optionsPointer = nullptr; }, pxl::statusOk},
      {"output record short", [](Call& c) { c.out.structSize = sizeof(pxlraw_Output) - 1; },
       PXLRAW_ERR_BAD_RECORD},
      {"options record short", [](Call& c) { c.options.structSize = 0; },
       PXLRAW_ERR_BAD_RECORD},
      {"records longer than this version's",
       [](Call& c) {
         // The objects behind these records are no longer than usual, so a conversion that trusted
         // structSize as a length to read would run past them. The sizes go from slightly too
         // large to the largest 32-bit value.
         c.src.structSize = sizeof(pxlraw_Source) + 64;
         c.out.structSize = 1u << 20;
         c.options.structSize = 0xFFFFFFFFu;
       },
       pxl::statusOk},
      {"width negative", [](Call& c) { c.src.width = std::numeric_limits<std::int32_t>::min(); },
       pxl::errBadWidth},
      {"height negative", [](Call& c) { c.src.height = -1; }, pxl::errBadHeight},
      {"packing negative", [](Call& c) { c.src.packing = -1; }, PXLRAW_ERR_BAD_PACKING},
      {"CSI2 16 bits", [](Call& c) { c.src.bits = 16; }, PXLRAW_ERR_BAD_BITS},
      {"CSI2 8 bits", [](Call& c) { c.src.bits = 8; }, PXLRAW_ERR_BAD_BITS},
      {"8BIT 10 bits", [](Call& c) { c.src.packing = PXLRAW_PACKING_8BIT; }, PXLRAW_ERR_BAD_BITS},
      {"16LE 7 bits",
       [](Call& c) {
         // The stride stays at 10, too short for 16 bytes of samples, but the bits are checked
         // before the stride.
         c.src.packing = PXLRAW_PACKING_16LE;
         c.src.bits = 7;
       },
       PXLRAW_ERR_BAD_BITS},
      {"16LE_MSB 17 bits",
       [](Call& c) {
         c.src.packing = PXLRAW_PACKING_16LE_MSB;
         c.src.bits = 17;
         // Raised to 8 x 2 bytes so that the bit count is the sole fault.
         c.src.stride = 16;
       },
       PXLRAW_ERR_BAD_BITS},
      {"GIGE12 10 bits", [](Call& c) { c.src.packing = PXLRAW_PACKING_GIGE12; },
       PXLRAW_ERR_BAD_BITS},
      {"PFNC 12 bits, width 2 groups",
       [](Call& c) {
         // Two 12-bit samples are 24 bits, a whole group of 3 bytes, so width 2 is the smallest
         // that passes.
         c.src.packing = PXLRAW_PACKING_PFNC;
         c.src.bits = 12;
         c.src.width = 2;
       },
       pxl::statusOk},
      {"PFNC 12 bits, width 3",
       [](Call& c) {
         // 3 x 12 = 36 bits is four and a half bytes, which leaves a group incomplete.
         c.src.packing = PXLRAW_PACKING_PFNC;
         c.src.bits = 12;
         c.src.width = 3;
       },
       pxl::errBadWidth},
      {"RAW14 width 6",
       [](Call& c) {
         // A RAW14 group is 4 samples in 7 bytes; 6 samples would take 10.5 bytes. The width is
         // reported, as groups are checked before the stride of 10.
         c.src.bits = 14;
         c.src.width = 6;
       },
       pxl::errBadWidth},
      {"16LE odd width",
       [](Call& c) {
         // Each sample has two bytes of its own here, so there are no groups to complete and an
         // odd width passes with 7 x 2 = 14 bytes per row.
         c.src.packing = PXLRAW_PACKING_16LE;
         c.src.width = 7;
         c.src.stride = 14;
       },
       pxl::statusOk},
      {"source stride at the row bytes", [](Call& c) { c.src.stride = 10; }, pxl::statusOk},
      {"source stride one short", [](Call& c) { c.src.stride = 9; }, pxl::errBadStride},
      {"source stride negative", [](Call& c) { c.src.stride = -10; }, pxl::errBadStride},
      {"16LE stride below 2 * width",
       [](Call& c) {
         // One below the 16 bytes that 8 samples need.
         c.src.packing = PXLRAW_PACKING_16LE;
         c.src.stride = 15;
       },
       pxl::errBadStride},
      {"pattern negative", [](Call& c) { c.src.pattern = -1; }, pxl::errBadPatternType},
      {"monochrome grey", [](Call& c) { c.src.pattern = PXLRAW_MONOCHROME; }, pxl::statusOk},
      {"monochrome PLANES16",
       [](Call& c) {
         // A stride of 16 is right for 8 pixels of a 16-bit plane, so the refusal comes from
         // pairing a colour format with a source that has no colours.
         c.src.pattern = PXLRAW_MONOCHROME;
         c.out.format = PXLRAW_FORMAT_PLANES16;
       },
       PXLRAW_ERR_BAD_FORMAT},
      {"monochrome RGB24",
       [](Call& c) {
         // The stride of 16 is also below the 24 bytes of an RGB24 row, but the format is checked
         // first.
         c.src.pattern = PXLRAW_MONOCHROME;
         c.out.format = PXLRAW_FORMAT_RGB24;
       },
       PXLRAW_ERR_BAD_FORMAT},
      {"format negative", [](Call& c) { c.out.format = -1; }, PXLRAW_ERR_BAD_FORMAT},
      {"16-bit stride odd above the minimum", [](Call& c) { c.out.stride = 17; },
       pxl::errBadStride},
      {"16-bit stride even below", [](Call& c) { c.out.stride = 14; }, pxl::errBadStride},
      {"RGB48 stride 8 * 6",
       [](Call& c) {
         // 8 pixels x 3 channels x 2 bytes = 48, the exact minimum, and within the 64 bytes each
         // row of the image has.
         c.out.format = PXLRAW_FORMAT_RGB48;
         c.out.stride = 48;
       },
       pxl::statusOk},
      {"RGB24 stride odd is fine",
       [](Call& c) {
         // An odd stride is refused only for 16-bit formats, as in the case with 17 above; here 25
         // is simply one more than the 24 bytes needed.
         c.out.format = PXLRAW_FORMAT_RGB24;
         c.out.stride = 25;
       },
       pxl::statusOk},
      {"RGB24 stride below 3 * width",
       [](Call& c) {
         c.out.format = PXLRAW_FORMAT_RGB24;
         c.out.stride = 23;
       },
       pxl::errBadStride},
      {"RGBA32 stride below 4 * width",
       [](Call& c) {
         // 8 pixels x 4 bytes = 32, so 31 is one short.
         c.out.format = PXLRAW_FORMAT_BGRA32;
         c.out.stride = 31;
       },
       pxl::errBadStride},
      {"output stride negative", [](Call& c) { c.out.stride = -16; }, pxl::errBadStride},
      {"black level 2^N - 1 with a white level",
       [](Call& c) {
         // 1023 is the top 10-bit value. It passes with any white level set, even one of 1, while
         // the next case has the same black level refused because whiteLevel is left at its
         // default of 0.
         c.options.blackLevel[0] = 1023;
         c.options.whiteLevel = 1;
       },
       pxl::statusOk},
      {"black level 2^N - 1, default white 0", [](Call& c) { c.options.blackLevel[0] = 1023; },
       PXLRAW_ERR_BAD_LEVEL},
      {"black level 2^N", [](Call& c) { c.options.blackLevel[1] = 1024; }, PXLRAW_ERR_BAD_LEVEL},
      {"black level huge", [](Call& c) { c.options.blackLevel[2] = 0xFFFFFFFFu; },
       PXLRAW_ERR_BAD_LEVEL},
      {"white level 2^N - 1", [](Call& c) { c.options.whiteLevel = 1023; }, pxl::statusOk},
      {"white level 2^N", [](Call& c) { c.options.whiteLevel = 1024; }, PXLRAW_ERR_BAD_LEVEL},
      {"white level below the black levels is allowed",
       [](Call& c) {
         c.options.blackLevel[0] = 500;
         c.options.whiteLevel = 100;
       },
       pxl::statusOk},
      {"gain max", [](Call& c) { c.options.gain[0] = PXLRAW_GAIN_MAX; }, pxl::statusOk},
      {"gain 0", [](Call& c) { c.options.gain[1] = 0; }, pxl::statusOk},
      {"gain red above", [](Call& c) { c.options.gain[0] = PXLRAW_GAIN_MAX + 1; },
       PXLRAW_ERR_BAD_GAIN},
      {"gain of a monochrome source still checked",
       [](Call& c) {
         // The gains are checked before and apart from the question of whether the pattern has
         // colours to apply them to.
         c.src.pattern = PXLRAW_MONOCHROME;
         c.options.gain[0] = 0xFFFFFFFFu;
       },
       PXLRAW_ERR_BAD_GAIN},
      {"scale16 full", [](Call& c) { c.options.scale16 = PXLRAW_SCALE_FULL; }, pxl::statusOk},
      {"scale16 negative", [](Call& c) { c.options.scale16 = -1; }, PXLRAW_ERR_BAD_OPTION},
      {"scale16 of an 8-bit output still checked",
       [](Call& c) {
         // The option is validated even where the output has no 16-bit values to scale.
         c.out.format = PXLRAW_FORMAT_GREY8;
         c.options.scale16 = 7;
       },
       PXLRAW_ERR_BAD_OPTION},
      {"NaN weight", [](Call& c) { c.options.greyWeights[2] = std::nan(""); },
       pxl::errNegativeWeight},
      {"-0.0 weight passes",
       [](Call& c) {
         // Negative zero compares equal to 0, so it isn't negative. Green is raised to make up for
         // the red weight: 0.886 + 0.114 = 1.
         c.options.greyWeights[0] = -0.0;
         c.options.greyWeights[1] = 0.886;
       },
       pxl::statusOk},
      {"sum 1 + 1e-6 passes", [](Call& c) { c.options.greyWeights[2] = 0.114 + 1e-6; },
       pxl::statusOk},
      {"sum 1 + 2e-6", [](Call& c) { c.options.greyWeights[2] = 0.114 + 2e-6; },
       pxl::errWeightSum},
      {"weights ignored for colour output",
       [](Call& c) {
         // Three planes need three buffers; the stride of 16 fits each. A weight of -1 would give
         // errNegativeWeight if the weights were looked at.
         c.out.format = PXLRAW_FORMAT_PLANES16;
         c.out.data[1] = c.planes[0].data();
         c.out.data[2] = c.planes[1].data();
         c.options.greyWeights[0] = -1;
       },
       pxl::statusOk},
      {"weights ignored for a monochrome grey",
       [](Call& c) {
         c.src.pattern = PXLRAW_MONOCHROME;
         c.options.greyWeights[0] = -1;
       },
       pxl::statusOk},
      {"weights ignored for SAMPLES16",
       [](Call& c) {
         c.out.format = PXLRAW_FORMAT_SAMPLES16;
         c.options.greyWeights[0] = 2;
       },
       pxl::statusOk},
      {"weights of GREY8",
       [](Call& c) {
         // The counterpart to the three cases above: grey from a mosaic does mix colours, so the
         // sum 2 + 0.587 + 0.114 = 2.701 is refused.
         c.out.format = PXLRAW_FORMAT_GREY8;
         c.options.greyWeights[0] = 2;
       },
       pxl::errWeightSum},
  };
  for (const Case& k : cases) {
    // A fresh Call per case, so no change carries over to the next. Both entry points then run on
    // it, with the full band of 3 rows for the second.
    Call c;
    k.change(c);
    EXPECT_EQ(convert(c, false), k.status) << k.name;
    EXPECT_EQ(convert(c, true), k.status) << k.name << " (rows)";
    if (k.status != pxl::statusOk) {
      EXPECT_TRUE(c.image.untouched()) << k.name;
    }
  }
}

// With 3 rows, a band is accepted when first is at least 0, count at least 1 and first + count at
// most 3: {1, 2} ends exactly at the last row, {2, 2} would reach row 4.
TEST(RawChecks, BandsOfConvertRows) {
  struct Band {
    std::int32_t first, count;
    std::uint32_t status;
  };
  // The entries with the largest integer guard against overflow: 2147483647 + 1 wraps to a
  // negative number in 32 bits, which would slip through a plain "first + count <= height" test.
  const Band bands[] = {{0, 3, pxl::statusOk},
                        {2, 1, pxl::statusOk},
                        {1, 2, pxl::statusOk},
                        {-1, 2, pxl::errBadHeight},
                        {0, 0, pxl::errBadHeight},
                        {0, -1, pxl::errBadHeight},
                        {2, 2, pxl::errBadHeight},
                        {3, 1, pxl::errBadHeight},
                        {std::numeric_limits<std::int32_t>::max(), 1, pxl::errBadHeight},
                        {1, std::numeric_limits<std::int32_t>::max(), pxl::errBadHeight},
                        {std::numeric_limits<std::int32_t>::min(), 1, pxl::errBadHeight}};
  for (const Band& b : bands) {
    Call c;
    c.firstRow = b.first;
    c.rowCount = b.count;
    EXPECT_EQ(convert(c, true), b.status) << b.first << " + " << b.count;
    if (b.status != pxl::statusOk) {
      EXPECT_TRUE(c.image.untouched());
    }
  }
}

// Covers the byte count of each packing and then the order of the checks, where every entry but
// the last fails more than one check or is decided by the group rule.
TEST(RawRowBytes, BytesAndChecksInOrder) {
  struct Case {
    std::int32_t width, packing, bits;
    std::uint32_t status;
    std::int64_t bytes;
  };
  // Packed rows take width x bits / 8 bytes, for example 6 x 12 / 8 = 9. The two largest widths
  // give 4294967294 and 3758096377 bytes, more than a signed 32-bit integer holds, hence the
  // 64-bit result. 2147483644 is the largest width that is a multiple of 4.
  const Case cases[] = {
      {7, PXLRAW_PACKING_8BIT, 8, pxl::statusOk, 7},
      {7, PXLRAW_PACKING_16LE, 12, pxl::statusOk, 14},
      {7, PXLRAW_PACKING_16LE_MSB, 16, pxl::statusOk, 14},
      {8, PXLRAW_PACKING_CSI2, 10, pxl::statusOk, 10},
      {2, PXLRAW_PACKING_CSI2, 12, pxl::statusOk, 3},
      {4, PXLRAW_PACKING_CSI2, 14, pxl::statusOk, 7},
      {4, PXLRAW_PACKING_PFNC, 10, pxl::statusOk, 5},
      {6, PXLRAW_PACKING_PFNC, 12, pxl::statusOk, 9},
      {8, PXLRAW_PACKING_PFNC, 14, pxl::statusOk, 14},
      {2, PXLRAW_PACKING_GIGE12, 12, pxl::statusOk, 3},
      {std::numeric_limits<std::int32_t>::max(), PXLRAW_PACKING_16LE, 16, pxl::statusOk,
       2 * std::int64_t{std::numeric_limits<std::int32_t>::max()}},
      {2147483644, PXLRAW_PACKING_PFNC, 14, pxl::statusOk, std::int64_t{2147483644} * 14 / 8},
      // Order: width < 1, packing, bits, whole groups.
      {0, 9, 99, pxl::errBadWidth, 0},
      {3, 9, 99, PXLRAW_ERR_BAD_PACKING, 0},
      {3, PXLRAW_PACKING_CSI2, 99, PXLRAW_ERR_BAD_BITS, 0},
      {3, PXLRAW_PACKING_CSI2, 10, pxl::errBadWidth, 0},
      {1, PXLRAW_PACKING_GIGE12, 12, pxl::errBadWidth, 0},
      {1, PXLRAW_PACKING_8BIT, 9, PXLRAW_ERR_BAD_BITS, 0},
  };
  for (const Case& k : cases) {
    // A value no row can have, so a failing call that writes to the result is noticed. The 0 in
    // the failing entries of the table is never compared.
    std::int64_t bytes = -7;
    EXPECT_EQ(pxlraw_rowBytes(k.width, k.packing, k.bits, &bytes), k.status)
        << k.width << " " << k.packing << " " << k.bits;
    EXPECT_EQ(bytes, k.status == pxl::statusOk ? k.bytes : -7);
    // The result pointer may be null: the status is then the same as with one.
    EXPECT_EQ(pxlraw_rowBytes(k.width, k.packing, k.bits, nullptr), k.status);
  }
}

// Each init function: defaults in the first structSize bytes, structSize
// set; too small or null refused with nothing written; a longer record
// (a newer header's) gets zero bytes past this version's fields.
// firstSize: the smallest record taken (sizeof(T) unless fields were
// appended to T since its first version).
template <typename T>
void checkInit(std::uint32_t (*init)(T*, std::uint32_t), const T& defaults,
               std::uint32_t firstSize = sizeof(T)) {
  // The tail follows the record directly, since bytes need no alignment, and shows writes past the
  // size that was passed in.
  struct Longer {
    T record;
    unsigned char tail[24];
  };
  Longer l;
  // The fill is neither 0 nor a default, so untouched bytes can be told from zeroed ones.
  std::memset(&l, 0xCC, sizeof l);
  EXPECT_EQ(init(&l.record, firstSize - 1), PXLRAW_ERR_BAD_RECORD);
  EXPECT_EQ(init(&l.record, 0), PXLRAW_ERR_BAD_RECORD);
  for (std::size_t i = 0; i < sizeof l; ++i)
    ASSERT_EQ(reinterpret_cast<unsigned char*>(&l)[i], 0xCC) << "byte " << i;
  EXPECT_EQ(init(nullptr, sizeof(T)), PXLRAW_ERR_BAD_RECORD);

  EXPECT_EQ(init(&l.record, sizeof(T)), pxl::statusOk);
  EXPECT_EQ(l.record.structSize, sizeof(T));
  // Compares raw bytes, padding included, so the init function must zero the padding too and the
  // caller must build its defaults on zeroed memory.
  EXPECT_EQ(std::memcmp(&l.record, &defaults, sizeof(T)), 0);
  for (unsigned char b : l.tail) EXPECT_EQ(b, 0xCC);

  // Filled again so that bytes left by the call above can't pass for the work of the next one.
  std::memset(&l, 0xCC, sizeof l);
  // The size passed is 16 bytes more than T: those 16 tail bytes must become 0 and the last 8 keep
  // the fill. structSize must hold the size given, not sizeof(T).
  EXPECT_EQ(init(&l.record, sizeof l - 8), pxl::statusOk);
  EXPECT_EQ(l.record.structSize, sizeof l - 8);
  for (std::size_t i = 0; i < sizeof l.tail; ++i)
    EXPECT_EQ(l.tail[i], i < sizeof l.tail - 8 ? 0 : 0xCC) << "tail byte " << i;
}

TEST(RawRecords, InitFunctions) {
  pxlraw_Source s;
  // Clears the padding for the byte comparison and stands for every field whose default is 0, such
  // as the data pointer and the stride. The same holds for the two records below.
  std::memset(&s, 0, sizeof s);
  s.structSize = sizeof s;
  s.packing = PXLRAW_PACKING_8BIT;
  s.bits = 8;
  s.pattern = PXLRAW_PATTERN_GRBG;
  checkInit(&pxlraw_initSource, s);

  pxlraw_Output o;
  std::memset(&o, 0, sizeof o);
  o.structSize = sizeof o;
  o.format = PXLRAW_FORMAT_SAMPLES16;
  checkInit(&pxlraw_initOutput, o);

  pxlraw_Options p;
  std::memset(&p, 0, sizeof p);
  p.structSize = sizeof p;
  for (std::uint32_t& g : p.gain) g = PXLRAW_GAIN_ONE;
  p.greyWeights[0] = 0.299;
  p.greyWeights[1] = 0.587;
  p.greyWeights[2] = 0.114;
  p.scale16 = PXLRAW_SCALE_NATIVE;
  p.demosaic = PXLRAW_DEMOSAIC_BILINEAR;
  // Entries 0, 4 and 8 are the diagonal of the 3 x 3 matrix, so the default is the identity and
  // leaves colours unchanged.
  p.colourMatrix[0] = p.colourMatrix[4] = p.colourMatrix[8] = PXLRAW_MATRIX_ONE;
  p.curve = PXLRAW_CURVE_LINEAR;
  p.gamma = 2.2;
  p.curveTable = nullptr;
  // The options have a smallest accepted size of their own, so the refusal is tried one byte below
  // that instead of one below sizeof.
  checkInit(&pxlraw_initOptions, p, pxl::raw::kOptionsFirstSize);
}

// A record of this version's exact size is read in full; one byte short is
// refused; the bytes past this version's fields in a longer record are
// not read.
TEST(RawRecords, StructSizeOfTheConversions) {
  Call c;
  EXPECT_EQ(convert(c, false), pxl::statusOk);
  struct LongerOptions {
    pxlraw_Options options;
    unsigned char tail[32];
  } longer;
  // Every tail byte is 0xFF, so a conversion that took the tail for fields would find values far
  // from any default there.
  std::memset(&longer, 0xFF, sizeof longer);
  pxlraw_initOptions(&longer.options, sizeof longer.options);
  // Set after the init call, which has just written the plain record size here; the other way
  // round the longer size would be lost.
  longer.options.structSize = sizeof longer;
  for (unsigned char& b : longer.tail) b = 0xFF;
  c.optionsPointer = &longer.options;
  EXPECT_EQ(convert(c, false), pxl::statusOk);
  // The lower limit is the first size of the options, not the current one, so a caller built with
  // the shorter record is still accepted.
  longer.options.structSize = pxl::raw::kOptionsFirstSize - 1;
  EXPECT_EQ(convert(c, false), PXLRAW_ERR_BAD_RECORD);
}

}  // namespace
