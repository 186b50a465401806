// The built-in scene as a raw sensor would deliver it, for the demo's
// developed picture: light that is not white, a black level, linear
// values of 12 bits.
#pragma once

#include <array>
#include <cstdint>

#include "formats.h"

namespace pxlconvert {

struct RawScene {
  static constexpr std::int32_t kBits = 12;
  static constexpr std::int32_t kPattern = 1;  // RGGB
  static constexpr std::uint32_t kBlackLevel = 256;
  // The sensor's response to each colour of the scene's light, a warm
  // light on a sensor more sensitive to green: what white balance undoes.
  static constexpr std::array<double, 3> kResponse{0.45, 1.0, 0.7};
  // The value the scene's white gives in green above the black level: the
  // white level the default options leave, 2^12 - 1 - 256.
  static constexpr double kGreenWhite = 3839;
};

// The scene `rgb` (renderScene's, width x height) as an RGGB mosaic of
// 16-bit little-endian words (rows of 2 * width bytes): at each site of
// colour k the scene's byte s of that colour, decoded from the sRGB curve
// to linear light t, gives kBlackLevel + round(t * kResponse[k] *
// kGreenWhite).
Buffer rawMosaicScene(const Buffer& rgb, std::int32_t width, std::int32_t height);

}  // namespace pxlconvert
