// Mathematics: min, max, rounding to 32-bit integers and tolerance tests.
#include <cmath>
#include <cstdint>

#include "core.h"

namespace pxlrt::core {

namespace {

// Converts an integral-valued double to int32, saturating; NaN gives 0.
// Keeps the conversion itself always in range, so it is never undefined.
std::int32_t saturateToInt32(double integral) noexcept {
  if (std::isnan(integral)) return 0;
  if (integral >= 2147483647.0) return INT32_MAX;
  if (integral <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(integral);
}

}  // namespace

double max(double a, double b) noexcept { return std::fmax(a, b); }
double min(double a, double b) noexcept { return std::fmin(a, b); }

// Nearest integer, exact halves away from zero. Not std::round: the C
// runtime of MinGW-w64 computes it as floor(x + 0.5), which rounds
// 0.49999999999999994 (the double just below one half) up to 1. Here the
// fraction x - trunc(x) is exact, so only a true half or more rounds away.
std::int32_t round(double x) noexcept {
  double integral = std::trunc(x);
  if (std::fabs(x - integral) >= 0.5) integral += std::copysign(1.0, x);
  return saturateToInt32(integral);
}
std::int32_t floor(double x) noexcept { return saturateToInt32(std::floor(x)); }

std::int32_t epsilonEqual(double a, double b, double tolerance) noexcept {
  return std::fabs(a - b) <= tolerance ? 1 : 0;
}

}  // namespace pxlrt::core
