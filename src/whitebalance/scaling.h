// Per-call scaling of the caller's white-balance gains and intensity
// weights into 8.8 fixed point, and the intensity-weight sum test.
//
// Both scalings are floor(v * 256 + 0.5) in double precision, followed by a
// saturation that keeps every later product exact in integer arithmetic:
//   gains   -> 0 .. 65536 (NaN and negatives 0), so a balanced sample is
//              min(255, (G * x) >> 8) with G * x below 2^24;
//   weights -> -2^24 .. 2^24 (NaN 0), so an intensity sum of three weighted
//              samples stays far inside 64 bits.
#pragma once

#include <cstdint>

namespace pxl::whitebalance {

inline constexpr std::int32_t kMaxScaledGain = 65536;
inline constexpr std::int64_t kMaxScaledWeight = std::int64_t{1} << 24;

std::int32_t scaledGain(double gain) noexcept;
std::int64_t scaledWeight(double weight) noexcept;

// |(red + green) + blue - 1.0| > 0.01 is rejected; the comparison is strict
// and a NaN sum is accepted.
bool intensityWeightsAccepted(double redWeight, double greenWeight,
                              double blueWeight) noexcept;

}  // namespace pxl::whitebalance
