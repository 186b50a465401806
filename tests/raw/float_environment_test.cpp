// The grey of a mosaic is the same, with the same status, whatever
// floating-point settings the caller has made, and those settings are
// kept: weights whose scaled value w * 256 + 0.5 reaches an integer only
// in round to nearest, a negative subnormal weight, a sum at the
// tolerance.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "float_settings.h"
#include "pxl/raw.h"
#include "random_bytes.h"

namespace {

struct Result {
  std::uint32_t status;
  std::vector<std::uint8_t> bytes;
};

constexpr std::int32_t kWidth = 24, kHeight = 5;

Result greyOf(std::int32_t format, const double* weights) {
  static const std::vector<std::uint8_t> mosaic =
      pxltest::randomBytes(2 * kWidth * kHeight);
  pxlraw_Source src;
  pxlraw_initSource(&src, sizeof src);
  src.width = kWidth;
  src.height = kHeight;
  src.packing = PXLRAW_PACKING_16LE;
  src.bits = 10;
  src.pattern = PXLRAW_PATTERN_GBRG;
  src.data = mosaic.data();
  src.stride = 2 * kWidth;
  pxlraw_Options options;
  pxlraw_initOptions(&options, sizeof options);
  for (int i = 0; i < 3; ++i) options.greyWeights[i] = weights[i];
  Result r{0, std::vector<std::uint8_t>(2 * kWidth * kHeight + 16, 0x5C)};
  pxlraw_Output out;
  pxlraw_initOutput(&out, sizeof out);
  out.format = format;
  out.data[0] = r.bytes.data();
  out.stride = format == PXLRAW_FORMAT_GREY8 ? kWidth : 2 * kWidth;
  r.status = pxlraw_convert(&src, &options, &out);
  return r;
}

TEST(RawFloatingPoint, SameGreyUnderTheCallersSettingsAndSettingsKept) {
  // Just below 1/512: scaled to 1 in round to nearest, 0 toward zero.
  const double barely = (0.5 - std::ldexp(1.0, -54)) / 256.0;
  const double subnormal = std::numeric_limits<double>::denorm_min();
  const std::vector<std::vector<double>> weightSets = {
      {0.5, barely, 0.5 - barely},
      {0.299, 0.587, 0.114},
      {1.0 / 3, 1.0 / 3, 1.0 / 3},
      {-subnormal, 0.5, 0.5},
      {0.5, 0.5, 1e-6},
      {0.5, 0.5, 1e-6 + 1e-12},
  };
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  for (std::int32_t format : {PXLRAW_FORMAT_GREY8, PXLRAW_FORMAT_GREY16})
    for (const auto& w : weightSets) {
      const Result reference = greyOf(format, w.data());
      for (const pxltest::Settings& s : pxltest::settings()) {
        SCOPED_TRACE(std::string(s.name) + ", weights " + std::to_string(w[0]) + " " +
                     std::to_string(w[1]) + " " + std::to_string(w[2]));
        pxltest::Control after{}, expected{};
        const Result r = pxltest::runUnder(s, [&] { return greyOf(format, w.data()); }, &after,
                                           &expected);
        EXPECT_EQ(r.status, reference.status);
        EXPECT_TRUE(r.bytes == reference.bytes) << "output bytes differ";
        EXPECT_TRUE(after == expected) << "the caller's settings were not kept";
      }
    }
  // The negative subnormal is refused; the 1e-6 sum passes.
  EXPECT_EQ(greyOf(PXLRAW_FORMAT_GREY8, weightSets[3].data()).status, pxl::errNegativeWeight);
  EXPECT_EQ(greyOf(PXLRAW_FORMAT_GREY8, weightSets[4].data()).status, pxl::statusOk);
}

}  // namespace
