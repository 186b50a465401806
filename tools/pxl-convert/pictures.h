// Pictures in and out of the library: the built-in scene that the tool
// converts when no input is given, packed into a raw frame of any format;
// and what the library wrote, as the 8-bit greyscale and RGB images that
// PNG files hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats.h"

namespace pxlconvert {

// ---- The built-in scene -----------------------------------------------
//
// Eight colour bars over the top half, a grey ramp below them, and a zone
// plate (fine circular detail up to the highest frequency a row can hold)
// in the rest, so every conversion can be tried and looked at.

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

// Packs the scene `rgb` (as renderScene gives it, of the geometry's width
// and height) into a frame of `geometry`:
//   rgb24   the bytes as they are;
//   YUV     studio-range BT.601 (Y 16 to 235, U and V 16 to 240 about 128);
//           the chroma of a group is sited at its first pixel and filtered
//           with a triangle as wide as the group on each side, so that it
//           matches interpolation between neighbouring groups;
//   bayer   each site keeps the one colour the pattern samples there.
// Row padding bytes (stride beyond the row) are 0.
Buffer packScene(const Buffer& rgb, const FrameGeometry& geometry);

// ---- The library's outputs as pictures --------------------------------

struct Picture {
  // Added to the output file's name: "" for the main picture, "-intensity"
  // for the intensity plane of rgbi.
  std::string suffix;
  int channels = 1;  // 1 greyscale, 3 RGB
  std::vector<std::uint8_t> pixels;
  // What the picture shows, for the demo's index.
  std::string content;
};

// The suffixes of the pictures of `output`, in the order picturesOf gives
// them: "" alone, or "" and "-intensity" for rgbi.
std::vector<std::string> pictureSuffixes(Output output);

// `out` holds the library's output for a width x height frame with no row
// padding (planes one after another, pels in their packed layout):
//   grey    one greyscale picture;
//   rgb     one RGB picture assembled from the three planes;
//   rgb565  one RGB picture, each field widened to 8 bits by repeating its
//           top bits (5-bit 31 becomes 255, 6-bit 63 becomes 255);
//   rgb32   one RGB picture from the B, G, R bytes of each pel;
//   rgbi    an RGB picture of the balanced planes and a greyscale picture
//           of the intensity plane.
std::vector<Picture> picturesOf(Output output, const Buffer& out, std::int32_t width,
                                std::int32_t height);

// "name.png" with suffix "-intensity" becomes "name-intensity.png"; a name
// without ".png" gets the suffix at its end.
std::string fileNameWithSuffix(const std::string& name, const std::string& suffix);

}  // namespace pxlconvert
