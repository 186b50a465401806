// The exports give the same bytes and statuses whatever floating-point
// settings the caller has made (another rounding direction, flush-to-zero,
// denormals-are-zero, unmasked exceptions), and leave those settings as
// they found them. The calls are chosen so that the settings would show:
// weights whose scaled value w * 256 + 0.5 rounds to an integer only in
// round to nearest, a negative subnormal weight, intensity weights at the
// tolerance, and RGB24 sums decided in doubles.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "frame/compiler.h"
#include "pxl/pxl.h"
#include "float_settings.h"
#include "random_bytes.h"

#if PXL_ARCH_X86_64
#  include <xmmintrin.h>
#endif

namespace {

// One call: its status and every byte of its outputs (canaries included).
struct Result {
  uint32_t status;
  std::vector<uint8_t> bytes;
  bool operator==(const Result& other) const {
    return status == other.status && bytes == other.bytes;
  }
};

struct Case {
  std::string name;
  std::function<Result()> run;
};

// Just below 1/512: w * 256 + 0.5 is 1 - 2^-54 rounded, which round to
// nearest makes 1 (to even) and rounding toward zero or downward leaves
// below 1, so the scaled weight is 1 or 0. Beside weights of 0.5 (scaled
// to 128), that one unit moves grey values whose sum is near a half.
const double kBarelyHalfStep = (0.5 - std::ldexp(1.0, -54)) / 256.0;

constexpr int32_t kWidth = 40, kHeight = 6, kStride = 48;

std::vector<Case> cases() {
  static const std::vector<uint8_t> src = pxltest::randomBytes(3 * kStride * kHeight);
  const auto planes = [](int count, const std::function<uint32_t(uint8_t* const*)>& call) {
    Result r{0, std::vector<uint8_t>(std::size_t(count) * 4 * kStride * kHeight, 0x5C)};
    uint8_t* p[4];
    for (int i = 0; i < 4; ++i) p[i] = r.bytes.data() + std::size_t(i) * 4 * kStride * kHeight;
    r.status = call(p);
    return r;
  };
  const double denormal = std::numeric_limits<double>::denorm_min();
  const double w = kBarelyHalfStep;
  std::vector<Case> list = {
      {"uyvy greyscale",
       [=] {
         return planes(1, [](uint8_t* const* p) {
           return pxl_convertUYVYToGreyscale(2 * kWidth, kHeight, src.data(), 2 * kStride, p[0],
                                             kStride);
         });
       }},
      {"rgb24 greyscale, common weights",
       [=] {
         return planes(1, [](uint8_t* const* p) {
           return pxl_convertRGB24ToGreyscale(3 * kWidth, kHeight, src.data(), 3 * kStride, 0.299,
                                              0.587, 0.114, p[0], kStride);
         });
       }},
      {"rgb24 greyscale, thirds",
       [=] {
         return planes(1, [](uint8_t* const* p) {
           return pxl_convertRGB24ToGreyscale(3 * kWidth, kHeight, src.data(), 3 * kStride,
                                              1.0 / 3, 1.0 / 3, 1.0 / 3, p[0], kStride);
         });
       }},
      {"rgb24 greyscale, sums at integers",
       [=] {
         // Red equal to blue: the sum is (G + B) / 2 + 0.5 up to the
         // weights' rounding, an integer for odd G + B.
         static const std::vector<uint8_t> pixels = [] {
           std::vector<uint8_t> v(src.begin(), src.end());
           for (std::size_t i = 0; i + 2 < v.size(); i += 3) v[i] = v[i + 2];
           return v;
         }();
         return planes(1, [w](uint8_t* const* p) {
           return pxl_convertRGB24ToGreyscale(3 * kWidth, kHeight, pixels.data(), 3 * kStride, w,
                                              0.5, 0.5 - w, p[0], kStride);
         });
       }},
      {"uyvy planes",
       [=] {
         return planes(3, [](uint8_t* const* p) {
           return pxl_convertUYVYToRGB(2 * kWidth, kHeight, src.data(), 2 * kStride, p[0], p[1],
                                       p[2], kStride);
         });
       }},
      {"bayer greyscale, a weight at a scaling half",
       [=] {
         return planes(1, [w](uint8_t* const* p) {
           return pxl_convertBayer8ToGreyscaleTyped(kWidth, kHeight, src.data(), kStride, 1, w,
                                                    0.5, 0.5 - w, p[0], kStride);
         });
       }},
      {"bayer greyscale, portable width",
       [=] {
         return planes(1, [w](uint8_t* const* p) {
           return pxl_convertBayer8ToGreyscaleTyped(kWidth - 3, kHeight, src.data(), kStride, 2,
                                                    0.5 - w, 0.5, w, p[0], kStride);
         });
       }},
      {"bayer greyscale, a negative subnormal weight",
       [=] {
         return planes(1, [denormal](uint8_t* const* p) {
           return pxl_convertBayer8ToGreyscaleTyped(kWidth, kHeight, src.data(), kStride, 0,
                                                    -denormal, 1.0, 0.0, p[0], kStride);
         });
       }},
      {"white balance, gains",
       [=] {
         return planes(4, [w](uint8_t* const* p) {
           return pxl_convertBayer8ToWhiteBalancedRGBITyped(kWidth, kHeight, src.data(), kStride,
                                                            3, w, 1.0, 1.0 + w, 0.299, 0.587,
                                                            0.114, p[0], p[1], p[2], p[3],
                                                            kStride);
         });
       }},
      {"white balance chunk",
       [=] {
         return planes(4, [w](uint8_t* const* p) {
           return pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
               kWidth, kHeight - 2, src.data() + kStride, src.data(),
               src.data() + (kHeight - 1) * kStride, kStride, 0, 1.0 + w, w, 1.0, 1.0 / 3,
               1.0 / 3, 1.0 / 3, p[0], p[1], p[2], p[3], kStride);
         });
       }},
      {"white balance partial",
       [=] {
         return planes(4, [w](uint8_t* const* p) {
           RGBIPartialState state{};
           const uint32_t s = pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
               kWidth, kHeight, src.data(), kStride, 1, 2.0 - w, w, 1.0, 0.299, 0.587, 0.114,
               p[0], p[1], p[2], p[3], kStride, &state);
           if (s != statusOk) return s;
           if (const uint32_t u = pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(3, 0, 0, &state);
               u != statusOk)
             return u;
           return pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(kHeight - 1, 0, 0, &state);
         });
       }},
      {"white balance, intensity weights at the tolerance",
       [=] {
         return planes(4, [](uint8_t* const* p) {
           return pxl_convertBayer8ToWhiteBalancedRGBITyped(kWidth, kHeight, src.data(), kStride,
                                                            3, 1.0, 1.0, 1.0, 0.3, 0.7, 0.01,
                                                            p[0], p[1], p[2], p[3], kStride);
         });
       }},
  };
  return list;
}

using pxltest::Control;
using pxltest::runUnder;
using pxltest::Settings;
using pxltest::settings;
#if PXL_ARCH_X86_64
using pxltest::kDenormalsAreZero;
#endif

TEST(FloatingPointEnvironment, SameResultsUnderTheCallersSettingsAndSettingsKept) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  for (const Case& c : cases()) {
    const Result reference = c.run();
    for (const Settings& s : settings()) {
      SCOPED_TRACE(c.name + ", " + s.name);
      Control after{}, expected{};
      const Result r = runUnder(s, c.run, &after, &expected);
      EXPECT_EQ(r.status, reference.status);
      EXPECT_TRUE(r.bytes == reference.bytes) << "output bytes differ";
      EXPECT_TRUE(after == expected) << "the caller's settings were not kept: rounding "
                                     << after.rounding << " mxcsr 0x" << std::hex << after.mxcsr;
    }
  }
}

// The cases do reach what the settings change: under the caller's
// settings, computed here without the library, the scaled weight and a
// product of a subnormal come out differently.
TEST(FloatingPointEnvironment, TheCasesAreSensitive) {
  const auto scaled = [](double w) { return std::floor(w * 256.0 + 0.5); };
  volatile double w = kBarelyHalfStep;  // computed at run time, under the mode
  EXPECT_EQ(scaled(w), 1.0);
  std::fesetround(FE_TOWARDZERO);
  const double towardZero = scaled(w);
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(towardZero, 0.0);
#if PXL_ARCH_X86_64
  volatile double subnormal = std::numeric_limits<double>::denorm_min();
  volatile double product = 0.0;
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(saved | kDenormalsAreZero);
  product = subnormal * 0x1p600;
  _mm_setcsr(saved);
  EXPECT_EQ(product, 0.0) << "denormals-are-zero reads the subnormal as zero";
#endif
}

}  // namespace
