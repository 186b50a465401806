/*
 * Decodes PNG files with libpng's simplified API into arrays without row padding, one reader for
 * 8-bit files and one for 16-bit files. Each begins the read to learn the file's format flags,
 * refuses the formats it has no layout for, picks the output format that keeps the file's
 * channels, and finishes the read into a buffer sized for it. The 16-bit reader edits the file's
 * bytes in memory first and begins its read from there. Failures are thrown as std::runtime_error.
 */
#include "png_file.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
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
    // The finishing call, which would release libpng's state, is not reached on this path, so the
    // state is freed by hand.
    png_image_free(&image);
    throw std::runtime_error(path.string() + " is not an 8-bit greyscale or RGB PNG");
  }
  image.format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  result.width = image.width;
  result.height = image.height;
  result.channels = colour ? 3 : 1;
  // The size macro depends on image.format, so the output format has to be set before this.
  result.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) == 0)
    throw std::runtime_error("libpng cannot decode " + path.string() + ": " + image.message);
  return result;
}

Png16Image readPng16(const std::filesystem::path& path) {
  // The file's gAMA chunk is read, then set to linear light in a copy, so
  // that libpng hands the samples over as stored whatever curve they hold.
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  Png16Image result;
  // Chunks start after the 8-byte signature. The 16 bytes asked for are a whole gAMA chunk:
  // length, type, 4 data bytes and CRC.
  for (std::size_t at = 8; at + 16 <= bytes.size();) {
    const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) |
                                 (std::uint32_t{bytes[at + 1]} << 16) |
                                 (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (std::memcmp(&bytes[at + 4], "gAMA", 4) == 0 && length == 4) {
      for (std::size_t k = 0; k < 4; ++k)
        result.gamma = (result.gamma << 8) | bytes[at + 8 + k];
      constexpr std::uint32_t kLinear = 100000;
      for (std::size_t k = 0; k < 4; ++k)
        bytes[at + 8 + k] = static_cast<std::uint8_t>(kLinear >> (24 - 8 * k));
      // A chunk's CRC covers its type and data, here 4 + 4 bytes, and has to match the changed
      // value.
      const uLong crc = crc32(crc32(0L, Z_NULL, 0), &bytes[at + 4], 8);
      for (std::size_t k = 0; k < 4; ++k)
        bytes[at + 12 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
      break;
    }
    at += 12 + std::size_t{length};
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
    throw std::runtime_error("libpng cannot read " + path.string() + ": " + image.message);
  const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  if ((image.format & PNG_FORMAT_FLAG_LINEAR) == 0 ||
      (image.format & (PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_COLORMAP)) != 0) {
    png_image_free(&image);
    throw std::runtime_error(path.string() + " is not a 16-bit greyscale or RGB PNG");
  }
  image.format = colour ? PNG_FORMAT_LINEAR_RGB : PNG_FORMAT_LINEAR_Y;
  result.width = image.width;
  result.height = image.height;
  result.channels = colour ? 3 : 1;
  // PNG_IMAGE_SIZE counts bytes; the vector holds 16-bit samples.
  result.samples.resize(PNG_IMAGE_SIZE(image) / 2);
  if (png_image_finish_read(&image, nullptr, result.samples.data(), 0, nullptr) == 0)
    throw std::runtime_error("libpng cannot decode " + path.string() + ": " + image.message);
  return result;
}

}  // namespace tooltest
