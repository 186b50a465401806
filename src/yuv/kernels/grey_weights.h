// The caller's RGB24 greyscale weights, and the fixed-point form the SIMD
// kernels use when it is exact enough to decide most pixels.
//
// The result of a pixel is floor(clamp(v, 0, 255.5)) with the double
// v = (R * red + G * green) + (B * blue + 0.5) (NaN gives 0). With the
// weights scaled by 2^21 and rounded to integers W, the integer sum
// S = R * Wr + G * Wg + B * Wb + 2^20 differs from 2^21 * v by less than
// kFixedMargin: each rounded weight is off by at most 1/2 (+ 2^-30), so the
// three products by at most 3 * 255 / 2 < 383, and the double sum v differs
// from the exact one by far less than one unit (its relative error is a
// few times 2^-53 on sums below 1000). So when (S - kFixedMargin) >> 21 and
// (S + kFixedMargin) >> 21, each limited to 0 .. 255, agree, that byte is
// the result; otherwise the kernel computes the pixel in doubles.
//
// The fixed form exists only for finite weights with |red| + |green| +
// |blue| <= 3.9: then every |W| < 2^23 (its upper and lower 8 bits fit the
// 16-bit multiply-adds) and |S| + 2 * kFixedMargin stays below 2^31. Other
// weights (NaN, infinities, larger ones) always take the double sum.
#pragma once

#include <cmath>
#include <cstdint>

namespace pxl::yuv::kernels {

inline constexpr int kFixedBits = 21;
inline constexpr std::int32_t kFixedMargin = 512;

struct GreyWeights {
  double red, green, blue;
  bool fixed;  // the fields below are valid
  // Each weight W as W = high * 256 + low, low in 0 .. 255; the same for
  // the bias 2^20 - kFixedMargin.
  std::int16_t redHigh, greenHigh, blueHigh, biasHigh;
  std::int16_t redLow, greenLow, blueLow, biasLow;
};

namespace detail {

// x = high * 256 + low with low in 0 .. 255, for |x| < 2^23.
inline void splitFixed(std::int32_t x, std::int16_t& high, std::int16_t& low) noexcept {
  high = static_cast<std::int16_t>((x - (x & 255)) / 256);
  low = static_cast<std::int16_t>(x & 255);
}

// round(w * 2^21) for |w| < 4, off by at most 1/2 + 2^-30.
inline std::int32_t toFixed(double w) noexcept {
  return static_cast<std::int32_t>(std::floor(std::ldexp(w, kFixedBits) + 0.5));
}

}  // namespace detail

inline GreyWeights makeGreyWeights(double red, double green, double blue) noexcept {
  GreyWeights w{red, green, blue, false, 0, 0, 0, 0, 0, 0, 0, 0};
  const double magnitude = std::fabs(red) + std::fabs(green) + std::fabs(blue);
  if (!(magnitude <= 3.9)) return w;  // also NaN and infinities
  w.fixed = true;
  detail::splitFixed(detail::toFixed(red), w.redHigh, w.redLow);
  detail::splitFixed(detail::toFixed(green), w.greenHigh, w.greenLow);
  detail::splitFixed(detail::toFixed(blue), w.blueHigh, w.blueLow);
  detail::splitFixed((std::int32_t{1} << (kFixedBits - 1)) - kFixedMargin, w.biasHigh,
                     w.biasLow);
  return w;
}

// One pixel in doubles, in the documented order. Built with contraction of
// floating-point expressions off, so no compiler fuses these products into
// multiply-adds.
inline std::uint8_t weightedPixel(const std::uint8_t* p, const GreyWeights& w) noexcept {
  const double v = (p[0] * w.red + p[1] * w.green) + (p[2] * w.blue + 0.5);
  if (!(v >= 0.0)) return 0;  // negative or NaN; the comparison keeps the
  if (v >= 255.0) return 255;  // conversion below in range
  return static_cast<std::uint8_t>(v);
}

}  // namespace pxl::yuv::kernels
