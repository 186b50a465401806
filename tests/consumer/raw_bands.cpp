// A tiny C++ program using an installed pxl's raw band layer: an 8 x 8
// 8-bit mosaic to greyscale in four bands, equal to one pxlraw_convert.
#include <pxl/raw_bands.hpp>

#include <cstdio>
#include <cstring>

int main() {
  unsigned char mosaic[64];
  for (int i = 0; i < 64; ++i) mosaic[i] = static_cast<unsigned char>(i * 37);
  pxlraw_Source source;
  pxlraw_initSource(&source, sizeof source);
  source.width = 8;
  source.height = 8;
  source.data = mosaic;
  source.stride = 8;
  unsigned char one[64] = {}, banded[64] = {};
  pxlraw_Output output;
  pxlraw_initOutput(&output, sizeof output);
  output.format = PXLRAW_FORMAT_GREY8;
  output.stride = 8;
  output.data[0] = one;
  const std::uint32_t a = pxlraw_convert(&source, nullptr, &output);
  output.data[0] = banded;
  const std::uint32_t b =
      pxl::bands::convertRaw(&source, nullptr, &output, pxl::bands::Parallelism(2, 4));
  if (a != statusOk || b != statusOk || std::memcmp(one, banded, sizeof one) != 0) {
    std::fprintf(stderr, "unexpected: statuses %08x %08x\n", static_cast<unsigned>(a),
                 static_cast<unsigned>(b));
    return 1;
  }
  return 0;
}
