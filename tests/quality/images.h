// Reading the photographs of the quality test: 8-bit RGB images from PNG
// (libpng) and JPEG (libjpeg) files, and writing PPM crops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pxl::quality {

// Interleaved 8-bit R, G, B, row after row without padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The image in `path` (.png or .jpg), as 8-bit RGB; throws
// std::runtime_error when it cannot be read.
Image readImage(const std::string& path);

// Writes `image` to `path` as a binary PPM (P6); throws on failure.
void writePpm(const std::string& path, const Image& image);

}  // namespace pxl::quality
