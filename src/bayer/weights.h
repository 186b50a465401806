// Greyscale weights in 8.8 fixed point. A weight w becomes
// W = floor(w * 256 + 0.5) reduced to its low 9 bits, computed in double
// precision once per call. For weights that passed the greyscale checks
// (each at least 0, sum within 1e-6 of 1) every W lies in 0..256 and
// WR + WG + WB is 255, 256 or 257, so a weighted sum of bytes never exceeds
// 255 * 257 = 65535.
#pragma once

#include <cstdint>

namespace pxl::bayer {

struct ScaledWeights {
  std::uint32_t red;
  std::uint32_t green;
  std::uint32_t blue;
};

// W for one weight, with `floor` the floor function of the calling path
// (the accelerated path takes the runtime's, which returns an integer).
template <typename Floor>
std::uint32_t scaleWeight(double w, Floor floor) noexcept {
  const double scaled = static_cast<double>(floor(w * 256.0 + 0.5));
  // The low 9 bits of the integer `scaled`. Below 2^62 in magnitude it
  // converts to a 64-bit integer exactly, whose two's-complement low bits
  // are scaled mod 512; every double of 2^62 or more is a multiple of 1024,
  // so its low bits are 0, as they are taken for NaN and infinities. No
  // weight makes an out-of-range conversion.
  if (!(scaled > -0x1p62 && scaled < 0x1p62)) return 0u;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled)) & 511u;
}

// floor(x) for the portable path without a library call, equal to
// std::floor(x) in value for every double (below 2^52 in magnitude through
// a 64-bit integer; larger values, infinities and NaN are their own floor).
inline double floorOfDouble(double x) noexcept {
  if (!(x > -0x1p52 && x < 0x1p52)) return x;
  const double truncated = static_cast<double>(static_cast<std::int64_t>(x));
  return truncated > x ? truncated - 1.0 : truncated;
}

// Red, green, blue, in that order (the braces sequence the calls).
template <typename Floor>
ScaledWeights scaleWeights(double redWeight, double greenWeight, double blueWeight,
                           Floor floor) noexcept {
  return ScaledWeights{scaleWeight(redWeight, floor), scaleWeight(greenWeight, floor),
                       scaleWeight(blueWeight, floor)};
}

}  // namespace pxl::bayer
