// What the library wrote, as pictures to look at: the 8-bit greyscale and
// RGB images that PNG files hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buffer.h"
#include "formats.h"

namespace pxlconvert {

struct Picture {
  // Added to the output file's name: "" for the main picture, "-intensity"
  // for the intensity plane of rgbi.
  std::string suffix;
  int channels = 1;  // 1 greyscale, 3 RGB
  std::vector<std::uint8_t> pixels;
  // What the picture shows, for the demo's index.
  std::string content;
};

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
