#include "images.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace pxl::quality {

namespace {

bool endsWith(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

Image readPng(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    throw std::runtime_error(path + ": " + png.message);
  png.format = PNG_FORMAT_RGB;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    const std::string message = png.message;
    png_image_free(&png);
    throw std::runtime_error(path + ": " + message);
  }
  return image;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libjpeg reports errors through error_exit, which must not return: it
// jumps back to readJpeg (libjpeg is C, so no exception may pass through
// it; only its own frames lie between the setjmp and the longjmp).
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->back, 1);
}

// The decoder's state lives in the caller's frame, so nothing local to the
// function that calls setjmp changes between it and the longjmp.
struct JpegReader {
  jpeg_decompress_struct info;
  JpegErrors errors;
};

// Decodes `file` into `image`; false with reader.errors.message on error.
bool decodeJpeg(std::FILE* file, JpegReader& reader, Image& image) {
  reader.info.err = jpeg_std_error(&reader.errors.manager);
  reader.errors.manager.error_exit = jpegError;
  jpeg_create_decompress(&reader.info);
  if (setjmp(reader.errors.back)) {
    jpeg_destroy_decompress(&reader.info);
    return false;
  }
  jpeg_stdio_src(&reader.info, file);
  jpeg_read_header(&reader.info, TRUE);
  reader.info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&reader.info);
  image.width = static_cast<int>(reader.info.output_width);
  image.height = static_cast<int>(reader.info.output_height);
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                   3);
  while (reader.info.output_scanline < reader.info.output_height) {
    JSAMPROW row = image.rgb.data() + static_cast<std::size_t>(reader.info.output_scanline) *
                                          static_cast<std::size_t>(image.width) * 3;
    jpeg_read_scanlines(&reader.info, &row, 1);
  }
  jpeg_finish_decompress(&reader.info);
  jpeg_destroy_decompress(&reader.info);
  return true;
}

Image readJpeg(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error(path + ": cannot open");
  auto reader = std::make_unique<JpegReader>();
  Image image;
  if (!decodeJpeg(file.get(), *reader, image))
    throw std::runtime_error(path + ": " + reader->errors.message);
  return image;
}

}  // namespace

Image readImage(const std::string& path) {
  if (endsWith(path, ".png")) return readPng(path);
  if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) return readJpeg(path);
  throw std::runtime_error(path + ": neither .png nor .jpg");
}

void writePpm(const std::string& path, const Image& image) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error(path + ": cannot create");
  std::fprintf(file.get(), "P6\n%d %d\n255\n", image.width, image.height);
  if (std::fwrite(image.rgb.data(), 1, image.rgb.size(), file.get()) != image.rgb.size())
    throw std::runtime_error(path + ": write failed");
}

}  // namespace pxl::quality
