// PNG files through libpng.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pxlconvert {

// Writes an 8-bit image to `stream`: `channels` 1 (greyscale) or 3 (RGB),
// rows of width * channels bytes with no padding. `target` names the file
// in error messages.
void writePng(std::FILE* stream, const std::string& target, const std::uint8_t* pixels,
              std::int32_t width, std::int32_t height, int channels);

}  // namespace pxlconvert
