// The greyscale table is the documented rule computed with the linked
// runtime's mathematics: each entry round((i - 16) * 1.164) through
// rt_round, limited with rt_min and rt_max. The runtime's only freedom
// there, how rt_round treats the exact half of entry 141, is honoured on
// every call, by every kernel choice. A failed check touches nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fault_fixture.h"
#include "pxl/pxl.h"

namespace {

using faultrt::Halves;
using faultrt::Op;

using Grey = uint32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t);

// One YUV format: its export and a row whose pixels carry the luma values
// 0 to 255 in order (chroma bytes 0x5A).
struct Format {
  const char* name;
  Grey convert;
  std::vector<uint8_t> (*row)();
};

std::vector<uint8_t> uyvyRow() {
  std::vector<uint8_t> row(2 * 256, 0x5A);
  for (int i = 0; i < 256; ++i) row[2 * i + 1] = static_cast<uint8_t>(i);
  return row;
}
std::vector<uint8_t> uyyvyyRow() {
  std::vector<uint8_t> row(3 * 128, 0x5A);  // 3 bytes per two luma values
  for (int i = 0; i < 256; ++i) row[3 * (i / 2) + 1 + i % 2] = static_cast<uint8_t>(i);
  return row;
}
std::vector<uint8_t> uyvRow() {
  std::vector<uint8_t> row(3 * 256, 0x5A);
  for (int i = 0; i < 256; ++i) row[3 * i + 1] = static_cast<uint8_t>(i);
  return row;
}

const Format kFormats[] = {{"UYVY", pxl_convertUYVYToGreyscale, uyvyRow},
                           {"UYYVYY", pxl_convertUYYVYYToGreyscale, uyyvyyRow},
                           {"UYV", pxl_convertUYVToGreyscale, uyvRow}};

// The documented rule, step by step, with the runtime the library is
// linked with (the fault runtime, in its current mode for halves).
std::array<uint8_t, 256> ruleWithTheRuntime() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const double scaled = static_cast<double>(rt_round((i - 16) * 1.164));
    table[static_cast<std::size_t>(i)] =
        static_cast<uint8_t>(rt_max(0.0, rt_min(255.0, scaled)));
  }
  return table;
}

// The 256 greyscale pixels one call makes of the format's row, between
// canaries: nothing is written outside them.
std::vector<uint8_t> convertRow(const Format& f) {
  const std::vector<uint8_t> row = f.row();
  std::vector<uint8_t> out(256 + 32, 0xC3);
  const int32_t width = static_cast<int32_t>(row.size());
  EXPECT_EQ(f.convert(width, 1, row.data(), width, out.data() + 16, 256), statusOk);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(out[static_cast<std::size_t>(i)], 0xC3) << "before the row, byte " << i;
    EXPECT_EQ(out[static_cast<std::size_t>(272 + i)], 0xC3) << "after the row, byte " << i;
  }
  return {out.begin() + 16, out.begin() + 272};
}

class YuvGreyscaleRuntime : public pxltest::FaultRuntimeTest {};

TEST_F(YuvGreyscaleRuntime, TableIsTheRuleWithTheRuntimesRoundingOfHalves) {
  const struct {
    Halves halves;
    uint8_t entry141;  // 145.5 rounded
  } cases[] = {{Halves::AwayFromZero, 146},
               {Halves::Up, 146},
               {Halves::Down, 145},
               {Halves::ToEven, 146}};
  for (const auto& c : cases) {
    faultrt::setRoundHalves(c.halves);
    const std::array<uint8_t, 256> rule = ruleWithTheRuntime();
    ASSERT_EQ(rule[141], c.entry141) << "the test runtime's half";
    for (const Format& f : kFormats) {
      SCOPED_TRACE(::testing::Message() << f.name << ", halves mode " << int(c.halves));
      const std::vector<uint8_t> grey = convertRow(f);
      for (int i = 0; i < 256; ++i) EXPECT_EQ(grey[i], rule[i]) << "luma " << i;
    }
  }
}

// Nothing is kept between calls: a runtime whose rounding of halves
// changes from one call to the next is asked again by every call.
TEST_F(YuvGreyscaleRuntime, EveryCallAsksTheRuntimeAgain) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    for (const Halves halves : {Halves::Up, Halves::Down, Halves::Up, Halves::Down}) {
      faultrt::setRoundHalves(halves);
      const std::vector<uint8_t> grey = convertRow(f);
      EXPECT_EQ(grey[141], halves == Halves::Up ? 146 : 145);
      EXPECT_EQ(grey[140], 144);
      EXPECT_EQ(grey[142], 147);
    }
  }
  // No scratch, no cleanup list, no copies in this family.
  EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), 0);
  EXPECT_EQ(faultrt::calls(Op::RunCleanups), 0);
  EXPECT_EQ(faultrt::calls(Op::CopyBytes), 0);
}

TEST_F(YuvGreyscaleRuntime, FailedChecksBuildNoTable) {
  const uint8_t src[8] = {};
  uint8_t dst[4];
  EXPECT_EQ(pxl_convertUYVToGreyscale(8, 1, src, 7, dst, 4), errBadStride);
  EXPECT_EQ(pxl_convertRGB24ToGreyscale(8, 1, src, 8, 1, 0, 0, dst, 1), errBadStride);
  EXPECT_EQ(faultrt::calls(Op::Round), 0);
}

}  // namespace
