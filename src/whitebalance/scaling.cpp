#include "whitebalance/scaling.h"

#include <cmath>

namespace pxl::whitebalance {

namespace {

// One multiplication and one addition in double precision; floor follows
// once the value is known to be in range. The product by 256 is exact (or
// overflows either way), so a compiler that fuses the two into one
// multiply-add gives the same value.
double scaledUnfloored(double v) noexcept { return v * 256.0 + 0.5; }

}  // namespace

std::int32_t scaledGain(double gain) noexcept {
  const double v = scaledUnfloored(gain);
  // Negative scaled values, -infinity and NaN all fail this test.
  if (!(v >= 0.0)) return 0;
  if (v >= static_cast<double>(kMaxScaledGain)) return kMaxScaledGain;
  return static_cast<std::int32_t>(std::floor(v));
}

std::int64_t scaledWeight(double weight) noexcept {
  const double v = scaledUnfloored(weight);
  if (std::isnan(v)) return 0;
  const auto limit = static_cast<double>(kMaxScaledWeight);
  if (v >= limit) return kMaxScaledWeight;
  if (v <= -limit) return -kMaxScaledWeight;
  return static_cast<std::int64_t>(std::floor(v));
}

bool intensityWeightsAccepted(double redWeight, double greenWeight,
                              double blueWeight) noexcept {
  // The sum is formed in exactly this order; NaN compares false.
  return !(std::fabs((redWeight + greenWeight) + blueWeight - 1.0) > 0.01);
}

}  // namespace pxl::whitebalance
