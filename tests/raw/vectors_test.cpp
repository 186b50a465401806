// Worked examples of every packing: rows of known samples packed by hand,
// read back through SAMPLES16 of a monochrome source with default options
// (the plain unpacked samples); and every documented bit order checked one
// bit at a time: a single bit set in a packed group must show up as exactly
// one bit of exactly one sample (or none, for the ignored bits of 16-bit
// words). Then worked examples of the levels and the output scaling.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "pxl/raw.h"

namespace {

// The samples a monochrome SAMPLES16 conversion of one row gives.
std::vector<std::uint16_t> samplesOf(std::int32_t packing, std::int32_t bits,
                                     const std::vector<std::uint8_t>& row, std::int32_t width,
                                     const pxlraw_Options* options = nullptr,
                                     std::int32_t pattern = PXLRAW_MONOCHROME,
                                     std::int32_t height = 1) {
  pxlraw_Source src;
  pxlraw_initSource(&src, sizeof src);
  src.width = width;
  src.height = height;
  src.packing = packing;
  src.bits = bits;
  src.pattern = pattern;
  src.data = row.data();
  src.stride = static_cast<std::int64_t>(row.size()) / height;
  std::vector<std::uint16_t> out(static_cast<std::size_t>(width * height), 0xEEEE);
  pxlraw_Output o;
  pxlraw_initOutput(&o, sizeof o);
  o.format = PXLRAW_FORMAT_SAMPLES16;
  o.data[0] = out.data();
  o.stride = 2 * width;
  EXPECT_EQ(pxlraw_convert(&src, options, &o), pxl::statusOk);
  return out;
}

struct Vector {
  const char* name;
  std::int32_t packing;
  std::int32_t bits;
  std::vector<std::uint8_t> packed;
  std::vector<std::uint16_t> samples;
};

TEST(RawVectors, HandPackedRows) {
  const Vector vectors[] = {
      {"8BIT", PXLRAW_PACKING_8BIT, 8, {0x00, 0x7F, 0x80, 0xFF}, {0, 127, 128, 255}},
      // Bits above the depth are ignored: F in the high nibble.
      {"16LE 12", PXLRAW_PACKING_16LE, 12, {0xBC, 0x0A, 0xBC, 0xFA, 0xFF, 0x0F},
       {0xABC, 0xABC, 0xFFF}},
      {"16LE 16", PXLRAW_PACKING_16LE, 16, {0x34, 0x12, 0xFF, 0xFF}, {0x1234, 0xFFFF}},
      {"16LE 8", PXLRAW_PACKING_16LE, 8, {0x34, 0x12}, {0x34}},
      {"16LE_MSB 12", PXLRAW_PACKING_16LE_MSB, 12, {0xC0, 0xAB, 0xCF, 0xAB}, {0xABC, 0xABC}},
      {"16LE_MSB 10", PXLRAW_PACKING_16LE_MSB, 10, {0xC0, 0xFF, 0x3F, 0x00}, {0x3FF, 0x000}},
      {"CSI2 RAW10", PXLRAW_PACKING_CSI2, 10, {0xFF, 0x00, 0xAA, 0x55, 0x63},
       {0x3FF, 0x000, 0x2AA, 0x155}},
      {"CSI2 RAW12", PXLRAW_PACKING_CSI2, 12, {0xAB, 0x12, 0x3C}, {0xABC, 0x123}},
      {"CSI2 RAW14", PXLRAW_PACKING_CSI2, 14, {0xFF, 0x00, 0x80, 0x48, 0x7F, 0x00, 0xD0},
       {0x3FFF, 0x0001, 0x2000, 0x1234}},
      {"PFNC 10", PXLRAW_PACKING_PFNC, 10, {0xFF, 0x07, 0x00, 0x60, 0x55},
       {0x3FF, 0x001, 0x200, 0x155}},
      {"PFNC 12", PXLRAW_PACKING_PFNC, 12, {0xBC, 0x3A, 0x12}, {0xABC, 0x123}},
      {"PFNC 14", PXLRAW_PACKING_PFNC, 14, {0xFF, 0x7F, 0x00, 0x00, 0x00, 0xD2, 0x48},
       {0x3FFF, 0x0001, 0x2000, 0x1234}},
      {"GIGE12", PXLRAW_PACKING_GIGE12, 12, {0xAB, 0x3C, 0x12}, {0xABC, 0x123}},
  };
  for (const Vector& v : vectors) {
    const auto width = static_cast<std::int32_t>(v.samples.size());
    EXPECT_EQ(samplesOf(v.packing, v.bits, v.packed, width), v.samples) << v.name;
    // Two groups in a row: the second group starts right after the first.
    std::vector<std::uint8_t> twice = v.packed;
    twice.insert(twice.end(), v.packed.begin(), v.packed.end());
    std::vector<std::uint16_t> samplesTwice = v.samples;
    samplesTwice.insert(samplesTwice.end(), v.samples.begin(), v.samples.end());
    EXPECT_EQ(samplesOf(v.packing, v.bits, twice, 2 * width), samplesTwice) << v.name;
  }
}

// Where byte `i` bit `b` of a packed row lands, by the rules of pxl/raw.h:
// the sample and its bit, or sample -1 for a bit that is ignored.
struct Landing {
  int sample;
  int bit;
};

Landing landingOf(std::int32_t packing, int n, int i, int b) {
  switch (packing) {
    case PXLRAW_PACKING_8BIT: return {i, b};
    case PXLRAW_PACKING_16LE: {
      const int w = (i % 2) * 8 + b;  // bit of the little-endian word
      return w < n ? Landing{i / 2, w} : Landing{-1, 0};
    }
    case PXLRAW_PACKING_16LE_MSB: {
      const int w = (i % 2) * 8 + b;
      return w >= 16 - n ? Landing{i / 2, w - (16 - n)} : Landing{-1, 0};
    }
    case PXLRAW_PACKING_CSI2: {
      const int count = n == 12 ? 2 : 4;
      const int groupBytes = count * n / 8;
      const int group = i / groupBytes, at = i % groupBytes;
      if (at < count) return {group * count + at, b + n - 8};  // high bits N-1 .. N-8
      const int field = (at - count) * 8 + b;
      return {group * count + field / (n - 8), field % (n - 8)};
    }
    case PXLRAW_PACKING_PFNC: {
      const int p = i * 8 + b;
      return {p / n, p % n};
    }
    default: {  // GIGE12
      const int group = i / 3, at = i % 3;
      if (at == 0) return {2 * group, b + 4};
      if (at == 2) return {2 * group + 1, b + 4};
      return b < 4 ? Landing{2 * group, b} : Landing{2 * group + 1, b - 4};
    }
  }
}

TEST(RawVectors, EveryBitLandsWhereDocumented) {
  struct Depth {
    std::int32_t packing, bits, groupSamples, groupBytes;
  };
  std::vector<Depth> depths{{PXLRAW_PACKING_8BIT, 8, 1, 1}};
  for (int n = 8; n <= 16; ++n) {
    depths.push_back({PXLRAW_PACKING_16LE, n, 1, 2});
    depths.push_back({PXLRAW_PACKING_16LE_MSB, n, 1, 2});
  }
  for (int n : {10, 12, 14}) {
    const int count = n == 12 ? 2 : 4;
    depths.push_back({PXLRAW_PACKING_CSI2, n, count, count * n / 8});
    depths.push_back({PXLRAW_PACKING_PFNC, n, count, count * n / 8});
  }
  depths.push_back({PXLRAW_PACKING_GIGE12, 12, 2, 3});
  for (const Depth& d : depths) {
    // Two groups, so that the bits of the second are checked at their place.
    const int width = 2 * d.groupSamples;
    const int bytes = 2 * d.groupBytes;
    for (int i = 0; i < bytes; ++i)
      for (int b = 0; b < 8; ++b) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(bytes), 0);
        row[i] = static_cast<std::uint8_t>(1u << b);
        std::vector<std::uint16_t> want(static_cast<std::size_t>(width), 0);
        const Landing l = landingOf(d.packing, d.bits, i, b);
        if (l.sample >= 0) want[l.sample] = static_cast<std::uint16_t>(1u << l.bit);
        EXPECT_EQ(samplesOf(d.packing, d.bits, row, width), want)
            << "packing " << d.packing << " bits " << d.bits << " byte " << i << " bit " << b;
      }
  }
}

// Black level per site, gain per colour (half up), white clamp: one RGGB
// 2 x 2 mosaic of 12-bit samples in 16-bit words.
TEST(RawVectors, LevelsGainsAndWhite) {
  const std::uint16_t samples[4] = {1000, 2000, 3000, 4095};  // R G / G B
  std::vector<std::uint8_t> bytes(8);
  std::memcpy(bytes.data(), samples, 8);
  // The words are little-endian in the source whatever the processor.
  for (int k = 0; k < 4; ++k) {
    bytes[2 * k] = static_cast<std::uint8_t>(samples[k] & 0xFF);
    bytes[2 * k + 1] = static_cast<std::uint8_t>(samples[k] >> 8);
  }
  pxlraw_Options o;
  pxlraw_initOptions(&o, sizeof o);
  o.blackLevel[0] = 100;   // R site
  o.blackLevel[1] = 2500;  // G site, above its sample: 0
  o.blackLevel[2] = 0;
  o.blackLevel[3] = 95;
  o.whiteLevel = 3500;
  o.gain[0] = 6144;  // 1.5
  o.gain[1] = 4096;
  o.gain[2] = 4097;
  // R: (900 * 6144 + 2048) >> 12 = 1350; G: 0; G: 3000; B: 4000 * 4097
  // / 4096 = 4000.98 -> (16388000 + 2048) >> 12 = 4001, clamped to 3500.
  EXPECT_EQ(samplesOf(PXLRAW_PACKING_16LE, 12, bytes, 2, &o, PXLRAW_PATTERN_RGGB, 2),
            (std::vector<std::uint16_t>{1350, 0, 3000, 3500}));
  // Half up: 1 * 2048 -> (2048 + 2048) >> 12 = 1; 1 * 2047 -> 0.
  o = pxlraw_Options{};
  pxlraw_initOptions(&o, sizeof o);
  o.gain[1] = 2048;
  o.gain[0] = 2047;
  const std::vector<std::uint8_t> ones{1, 0, 1, 0, 1, 0, 1, 0};
  EXPECT_EQ(samplesOf(PXLRAW_PACKING_16LE, 12, ones, 2, &o, PXLRAW_PATTERN_RGGB, 2),
            (std::vector<std::uint16_t>{0, 1, 1, 1}));
  // The default white level is 2^N - 1 minus the largest black level.
  pxlraw_initOptions(&o, sizeof o);
  o.blackLevel[3] = 95;
  EXPECT_EQ(samplesOf(PXLRAW_PACKING_16LE, 12, bytes, 2, &o, PXLRAW_PATTERN_RGGB, 2),
            (std::vector<std::uint16_t>{1000, 2000, 3000, 4000}));
}

// The output scaling: 8-bit floor((y * 510 + W) / (2W)) and 16-bit full
// scale floor((y * 131070 + W) / (2W)), at W = 1000 for a mono 16LE row.
TEST(RawVectors, OutputScaling) {
  const std::uint16_t values[] = {0, 1, 2, 499, 500, 998, 999, 1000, 1001};
  std::vector<std::uint8_t> row;
  for (std::uint16_t v : values) {
    row.push_back(static_cast<std::uint8_t>(v & 0xFF));
    row.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  const auto width = static_cast<std::int32_t>(std::size(values));
  pxlraw_Source src;
  pxlraw_initSource(&src, sizeof src);
  src.width = width;
  src.height = 1;
  src.packing = PXLRAW_PACKING_16LE;
  src.bits = 10;
  src.pattern = PXLRAW_MONOCHROME;
  src.data = row.data();
  src.stride = 2 * width;
  pxlraw_Options o;
  pxlraw_initOptions(&o, sizeof o);
  o.whiteLevel = 1000;
  o.scale16 = PXLRAW_SCALE_FULL;
  std::vector<std::uint8_t> grey8(static_cast<std::size_t>(width));
  std::vector<std::uint16_t> grey16(static_cast<std::size_t>(width));
  pxlraw_Output out;
  pxlraw_initOutput(&out, sizeof out);
  out.format = PXLRAW_FORMAT_GREY8;
  out.data[0] = grey8.data();
  out.stride = width;
  ASSERT_EQ(pxlraw_convert(&src, &o, &out), pxl::statusOk);
  // 1 -> (510 + 1000) / 2000 = 0; 2 -> 2020 / 2000 = 1; 499 -> 255490 / 2000
  // = 127; 500 -> 128; 998 -> 254; 999 -> 255; 1000 and the clamped 1001 ->
  // 255.
  EXPECT_EQ(grey8, (std::vector<std::uint8_t>{0, 0, 1, 127, 128, 254, 255, 255, 255}));
  out.format = PXLRAW_FORMAT_GREY16;
  out.data[0] = grey16.data();
  out.stride = 2 * width;
  ASSERT_EQ(pxlraw_convert(&src, &o, &out), pxl::statusOk);
  // 1 -> (131070 + 1000) / 2000 = 66; 2 -> 131; 499 -> 32702; 500 -> 32768;
  // 998 -> 65404; 999 -> 65469; 1000 -> 65535.
  EXPECT_EQ(grey16, (std::vector<std::uint16_t>{0, 66, 131, 32702, 32768, 65404, 65469, 65535,
                                                65535}));
  o.scale16 = PXLRAW_SCALE_NATIVE;
  ASSERT_EQ(pxlraw_convert(&src, &o, &out), pxl::statusOk);
  EXPECT_EQ(grey16, (std::vector<std::uint16_t>{0, 1, 2, 499, 500, 998, 999, 1000, 1000}));
}

}  // namespace
