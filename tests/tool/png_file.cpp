#include "png_file.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace tooltest {

PngImage readPng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
    throw std::runtime_error("libpng cannot read " + path.string() + ": " + image.message);
  PngImage result;
  const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  if ((image.format &
       (PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_LINEAR | PNG_FORMAT_FLAG_COLORMAP)) != 0) {
    png_image_free(&image);
    throw std::runtime_error(path.string() + " is not an 8-bit greyscale or RGB PNG");
  }
  image.format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  result.width = image.width;
  result.height = image.height;
  result.channels = colour ? 3 : 1;
  result.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) == 0)
    throw std::runtime_error("libpng cannot decode " + path.string() + ": " + image.message);
  return result;
}

Png16Image readPng16(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
    throw std::runtime_error("libpng cannot read " + path.string() + ": " + image.message);
  const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  if ((image.format & PNG_FORMAT_FLAG_LINEAR) == 0 ||
      (image.format & (PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_COLORMAP)) != 0) {
    png_image_free(&image);
    throw std::runtime_error(path.string() + " is not a 16-bit greyscale or RGB PNG");
  }
  image.format = colour ? PNG_FORMAT_LINEAR_RGB : PNG_FORMAT_LINEAR_Y;
  Png16Image result;
  result.width = image.width;
  result.height = image.height;
  result.channels = colour ? 3 : 1;
  result.samples.resize(PNG_IMAGE_SIZE(image) / 2);
  if (png_image_finish_read(&image, nullptr, result.samples.data(), 0, nullptr) == 0)
    throw std::runtime_error("libpng cannot decode " + path.string() + ": " + image.message);
  return result;
}

}  // namespace tooltest
