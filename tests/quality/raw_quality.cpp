// Picture quality of libpxlraw's demosaic methods: each photograph is
// sampled into a mosaic of every pattern type (8-bit and 12-bit), converted
// back with the bilinear and the gradient-corrected method, and the colour
// peak signal-to-noise ratio of the result against the photograph
//   CPSNR = 10 log10(peak^2 / mean((out - photo)^2)), over every pixel and
//   the three colours, peak 255 (8-bit) or 4095 (12-bit)
// is compared with the floors below, measured from this library (rounded
// down to 0.01 dB): a change that makes a picture worse fails. The
// gradient-corrected method must also beat the bilinear one everywhere.
//
// Usage: pxlraw_quality IMAGE_DIRECTORY [CROP_DIRECTORY]
// The directory holds astronaut.png, coffee.png, chelsea.png and
// rocket.jpg (scikit-image's sample data). With a crop directory, the
// 8-bit RGGB results of a detail of astronaut are also written there as
// PPM files (docs/demosaic_quality.py makes the documentation's picture).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "images.h"
#include "pxl/raw.h"

namespace {

using pxl::quality::Image;

struct Photo {
  const char* file;
  // Floors, dB, per pattern type 0 to 3: 8-bit bilinear, 8-bit gradient,
  // 12-bit bilinear, 12-bit gradient.
  double floors[4][4];
};

const Photo kPhotos[] = {
    {"astronaut.png",
     {{30.22, 30.19, 30.23, 30.18},
      {34.66, 34.63, 34.65, 34.63},
      {30.24, 30.20, 30.24, 30.19},
      {34.67, 34.64, 34.66, 34.64}}},
    {"coffee.png",
     {{29.04, 29.04, 29.05, 29.04},
      {33.06, 33.08, 33.10, 33.08},
      {29.05, 29.05, 29.06, 29.05},
      {33.07, 33.09, 33.11, 33.09}}},
    {"chelsea.png",
     {{33.84, 33.83, 33.83, 33.82},
      {38.62, 38.68, 38.63, 38.64},
      {33.87, 33.87, 33.87, 33.86},
      {38.65, 38.71, 38.65, 38.66}}},
    {"rocket.jpg",
     {{29.49, 29.50, 29.51, 29.51},
      {30.99, 30.94, 30.97, 30.98},
      {29.50, 29.52, 29.53, 29.53},
      {30.99, 30.95, 30.97, 30.99}}},
};

const char* const kPatternNames[4] = {"GRBG", "RGGB", "BGGR", "GBRG"};

// The colour (0 red, 1 green, 2 blue) pattern type `pattern` samples at
// row r, column c.
int colourAt(int pattern, int r, int c) {
  static const int kColours[4][4] = {
      {1, 0, 2, 1}, {0, 1, 1, 2}, {2, 1, 1, 0}, {1, 2, 0, 1}};
  return kColours[pattern][2 * (r & 1) + (c & 1)];
}

// The photograph at `bits` bits per colour (8: itself; 12: each value
// v * 4095 / 255 rounded half up), interleaved R, G, B.
std::vector<std::uint16_t> atDepth(const Image& photo, int bits) {
  const std::uint32_t top = (1u << bits) - 1u;
  std::vector<std::uint16_t> out(photo.rgb.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint16_t>((photo.rgb[i] * top * 2 + 255) / 510);
  return out;
}

// One sample per pixel, of the colour the pattern type samples there, as
// 16-bit words (the PXLRAW_PACKING_16LE source; for 8 bits the bytes).
std::vector<std::uint16_t> mosaicOf(const std::vector<std::uint16_t>& rgb, int width,
                                    int height, int pattern) {
  std::vector<std::uint16_t> mosaic(static_cast<std::size_t>(width) * height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      const std::size_t p = static_cast<std::size_t>(r) * width + c;
      mosaic[p] = rgb[3 * p + colourAt(pattern, r, c)];
    }
  return mosaic;
}

// The conversion of the mosaic back to interleaved R, G, B of `bits` bits.
std::vector<std::uint16_t> demosaiced(const std::vector<std::uint16_t>& mosaic, int width,
                                      int height, int pattern, int bits, int method) {
  std::vector<std::uint8_t> bytes;
  pxlraw_Source source;
  pxlraw_initSource(&source, sizeof source);
  source.width = width;
  source.height = height;
  source.pattern = pattern;
  source.bits = bits;
  if (bits == 8) {
    bytes.assign(mosaic.begin(), mosaic.end());
    source.packing = PXLRAW_PACKING_8BIT;
    source.data = bytes.data();
    source.stride = width;
  } else {
    source.packing = PXLRAW_PACKING_16LE;
    source.data = mosaic.data();
    source.stride = 2 * static_cast<std::int64_t>(width);
  }
  pxlraw_Options options;
  pxlraw_initOptions(&options, sizeof options);
  options.demosaic = method;
  pxlraw_Output output;
  pxlraw_initOutput(&output, sizeof output);
  output.format = PXLRAW_FORMAT_RGB48;
  std::vector<std::uint16_t> out(3 * mosaic.size());
  output.data[0] = out.data();
  output.stride = 6 * static_cast<std::int64_t>(width);
  const std::uint32_t status = pxlraw_convert(&source, &options, &output);
  if (status != 0) {
    char buffer[64];
    throw std::runtime_error(std::string("pxlraw_convert: ") +
                             pxlraw_statusName(status, buffer, sizeof buffer));
  }
  return out;
}

double cpsnr(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b,
             double peak) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    sum += d * d;
  }
  return 10 * std::log10(peak * peak / (sum / static_cast<double>(a.size())));
}

// A detail of astronaut (the flag on the sleeve), 8-bit RGGB.
void writeCrops(const Image& photo, const std::string& directory) {
  const int x0 = 136, y0 = 358, size = 64;
  const auto rgb = atDepth(photo, 8);
  const auto mosaic = mosaicOf(rgb, photo.width, photo.height, PXLRAW_PATTERN_RGGB);
  const auto crop = [&](const std::vector<std::uint16_t>& full, const char* name) {
    Image out;
    out.width = size;
    out.height = size;
    for (int r = y0; r < y0 + size; ++r)
      for (int c = x0; c < x0 + size; ++c)
        for (int k = 0; k < 3; ++k)
          out.rgb.push_back(static_cast<std::uint8_t>(
              full[3 * (static_cast<std::size_t>(r) * photo.width + c) + k]));
    pxl::quality::writePpm(directory + "/" + name + ".ppm", out);
  };
  crop(rgb, "original");
  crop(demosaiced(mosaic, photo.width, photo.height, PXLRAW_PATTERN_RGGB, 8,
                  PXLRAW_DEMOSAIC_BILINEAR),
       "bilinear");
  crop(demosaiced(mosaic, photo.width, photo.height, PXLRAW_PATTERN_RGGB, 8,
                  PXLRAW_DEMOSAIC_GRADIENT),
       "gradient");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s IMAGE_DIRECTORY [CROP_DIRECTORY]\n", argv[0]);
    return 2;
  }
  int failures = 0;
  try {
    std::printf("%-14s %-5s %5s %9s %9s\n", "image", "type", "bits", "bilinear", "gradient");
    for (const Photo& photo : kPhotos) {
      const Image image = pxl::quality::readImage(std::string(argv[1]) + "/" + photo.file);
      for (int depth = 0; depth < 2; ++depth) {
        const int bits = depth == 0 ? 8 : 12;
        const auto truth = atDepth(image, bits);
        for (int pattern = 0; pattern < 4; ++pattern) {
          const auto mosaic = mosaicOf(truth, image.width, image.height, pattern);
          double db[2];
          for (int method = 0; method < 2; ++method)
            db[method] = cpsnr(demosaiced(mosaic, image.width, image.height, pattern, bits,
                                          method),
                               truth, (1u << bits) - 1u);
          std::printf("%-14s %-5s %5d %9.3f %9.3f\n", photo.file, kPatternNames[pattern], bits,
                      db[0], db[1]);
          for (int method = 0; method < 2; ++method) {
            const double floor = photo.floors[2 * depth + method][pattern];
            if (!(db[method] >= floor)) {
              std::printf("  FAIL: %s %.3f dB is below its floor %.2f dB\n",
                          method == 0 ? "bilinear" : "gradient", db[method], floor);
              ++failures;
            }
          }
          if (!(db[1] > db[0])) {
            std::printf("  FAIL: gradient-corrected not above bilinear\n");
            ++failures;
          }
        }
      }
      if (argc == 3 && std::string(photo.file) == "astronaut.png") writeCrops(image, argv[2]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (failures) std::printf("%d failures\n", failures);
  return failures ? 1 : 0;
}
