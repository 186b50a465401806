// Greyscale weights in 8.8 fixed point. A weight w becomes
// W = floor(w * 256 + 0.5) reduced to its low 9 bits, computed in double
// precision once per call. For weights that passed the greyscale checks
// (each at least 0, sum within 1e-6 of 1) every W lies in 0..256 and
// WR + WG + WB is 255, 256 or 257, so a weighted sum of bytes never exceeds
// 255 * 257 = 65535.
#pragma once

#include <cmath>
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
  // The low 9 bits of the integer `scaled`, taken in double so that no
  // weight can make an out-of-range conversion: for every finite value the
  // difference is exact and lies in 0..511. NaN and infinities give 0.
  const double low = scaled - 512.0 * std::floor(scaled / 512.0);
  return (low >= 0.0 && low < 512.0) ? static_cast<std::uint32_t>(low) : 0u;
}

// Red, green, blue, in that order (the braces sequence the calls).
template <typename Floor>
ScaledWeights scaleWeights(double redWeight, double greenWeight, double blueWeight,
                           Floor floor) noexcept {
  return ScaledWeights{scaleWeight(redWeight, floor), scaleWeight(greenWeight, floor),
                       scaleWeight(blueWeight, floor)};
}

}  // namespace pxl::bayer
