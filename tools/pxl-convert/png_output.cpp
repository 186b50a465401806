/*
 * Writes one 8-bit image to an already open stream through libpng's simplified API, leaving the
 * stream open for the caller and turning a failure into a ToolError.
 */
#include "png_output.h"

#include <png.h>

#include <cstring>

#include "error.h"

namespace pxlconvert {

void writePng(std::FILE* stream, const std::string& target, const std::uint8_t* pixels,
              std::int32_t width, std::int32_t height, int channels) {
  png_image image;
  // libpng requires the unused fields, its opaque pointer among them, to be zero before the call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  // Pictures to look at, written often: speed matters more than size.
  image.flags = PNG_IMAGE_FLAG_FAST;
  const png_int_32 rowStride = width * channels;
  if (png_image_write_to_stdio(&image, stream, 0, pixels, rowStride, nullptr) == 0)
    throw ToolError("cannot write PNG '" + target + "': " + image.message);
}

}  // namespace pxlconvert
