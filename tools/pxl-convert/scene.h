// The built-in synthetic scene: eight colour bars over the top half, a grey
// ramp below them, and a zone plate (fine circular detail up to the highest
// frequency a row can hold) in the rest. It is what the tool converts when
// no input file is given, so every conversion can be tried and looked at.
#pragma once

#include <array>
#include <cstdint>

#include "buffer.h"

namespace pxlconvert {

struct Rgb {
  std::uint8_t r, g, b;
};

// Left to right: white, yellow, cyan, green, magenta, red, blue, black.
inline constexpr std::size_t kBars = 8;
inline constexpr std::array<Rgb, kBars> kBarColours{{
    {255, 255, 255},
    {255, 255, 0},
    {0, 255, 255},
    {0, 255, 0},
    {255, 0, 255},
    {255, 0, 0},
    {0, 0, 255},
    {0, 0, 0},
}};
inline constexpr std::array<const char*, kBars> kBarNames{"white",   "yellow", "cyan", "green",
                                                          "magenta", "red",    "blue", "black"};

struct SceneLayout {
  std::int32_t width = 0;
  std::int32_t barRows = 0;   // rows 0 .. barRows - 1: the colour bars
  std::int32_t rampRows = 0;  // the next rampRows rows: the grey ramp, black to white
                              // left to right; the remaining rows: the zone plate

  // First column of bar `bar` (0 to kBars; bar kBars gives the width).
  std::int32_t barStart(std::size_t bar) const {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(width) *
                                     static_cast<std::int64_t>(bar) / kBars);
  }
};

inline SceneLayout sceneLayout(std::int32_t width, std::int32_t height) {
  return SceneLayout{width, height / 2, height / 8};
}

// The scene as interleaved R, G, B bytes, rows of 3 * width bytes with no
// padding.
Buffer renderScene(std::int32_t width, std::int32_t height);

}  // namespace pxlconvert
