/*
 * Produces random raw frames and the expected results for them by calling the library directly.
 * randomFrame() fills a frame, libraryOutput() selects the export from the frame's format and the
 * output name and returns tightly packed bytes, and picturesOf() rearranges those bytes into the
 * interleaved pixels of a picture. The last two must agree on the layout of each output, since
 * nothing but its name is passed between them.
 */
#include "library_outputs.h"

#include <stdexcept>

#include "pxl/pxl.h"
#include "random_bytes.h"

namespace tooltest {
namespace {

// uyyvyy packs 4 pixels into 6 bytes, so a width of 8 gives 12. The division comes first, so the
// width must be a multiple of 4. Other names, bayer among them, count one byte per pixel.
std::int32_t rowBytesOf(const std::string& format, std::int32_t width) {
  if (format == "uyvy") return width * 2;
  if (format == "uyyvyy") return width / 4 * 6;
  if (format == "uyv" || format == "rgb24") return width * 3;
  return width;
}

// Repeats the top bits in the freed low bits, so that full scale stays full scale: 5-bit 31
// becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. The second shift needs at least 4 bits.
std::uint8_t widen(std::uint32_t value, int bits) {
  return static_cast<std::uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

}  // namespace

std::int32_t RawFrame::rowBytes() const { return rowBytesOf(format, width); }

RawFrame randomFrame(const std::string& format, std::int32_t width, std::int32_t height,
                     std::int32_t padding, std::int32_t patternType) {
  RawFrame f{format, width, height, rowBytesOf(format, width) + padding, patternType, {}};
  // The last row carries no padding. A 10x5 bayer frame with padding 3 has stride 13 and 4 * 13 +
  // 10 = 62 bytes, so reading a full stride in the last row would pass the end.
  f.bytes = pxltest::randomBytes(static_cast<std::size_t>((height - 1) * f.stride + f.rowBytes()));
  return f;
}

std::vector<std::uint8_t> libraryOutput(const RawFrame& f, const std::string& output,
                                        const Parameters& p) {
  const std::int32_t w = f.width, h = f.height, s = f.stride, n = w * h;
  const std::uint8_t* src = f.bytes.data();
  const auto& [wr, wg, wb] = p.weights;
  const auto& [gr, gg, gb] = p.gains;
  // The final 4 serves both rgb32, with four bytes in one pixel, and rgbi, with four planes of one
  // byte.
  const std::int32_t bytes = output == "grey"     ? 1
                             : output == "rgb"    ? 3
                             : output == "rgb565" ? 2
                                                  : 4;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(n * bytes), 0);
  std::uint8_t* d = out.data();
  // Remains when no branch below matches, as for uyvy to rgb565, so an unsupported pair ends in
  // the exception.
  std::uint32_t status = 0xFFFFFFFFu;
  // The YUV and RGB24 exports take the row length in bytes, the Bayer exports the width in pixels.
  const std::int32_t rb = f.rowBytes();
  if (f.format == "uyvy" && output == "grey")
    status = pxl_convertUYVYToGreyscale(rb, h, src, s, d, w);
  if (f.format == "uyyvyy" && output == "grey")
    status = pxl_convertUYYVYYToGreyscale(rb, h, src, s, d, w);
  if (f.format == "uyv" && output == "grey")
    status = pxl_convertUYVToGreyscale(rb, h, src, s, d, w);
  if (f.format == "rgb24" && output == "grey")
    status = pxl_convertRGB24ToGreyscale(rb, h, src, s, wr, wg, wb, d, w);
  if (f.format == "uyvy" && output == "rgb")
    status = pxl_convertUYVYToRGB(rb, h, src, s, d, d + n, d + 2 * n, w);
  if (f.format == "uyyvyy" && output == "rgb")
    status = pxl_convertUYYVYYToRGB(rb, h, src, s, d, d + n, d + 2 * n, w);
  if (f.format == "uyv" && output == "rgb")
    status = pxl_convertUYVToRGB(rb, h, src, s, d, d + n, d + 2 * n, w);
  if (f.format == "rgb24" && output == "rgb")
    status = pxl_convertRGB24ToRGB(rb, h, src, s, d, d + n, d + 2 * n, w);
  if (f.format == "bayer") {
    const std::int32_t t = f.patternType;
    if (output == "grey")
      status = pxl_convertBayer8ToGreyscaleTyped(w, h, src, s, t, wr, wg, wb, d, w);
    if (output == "rgb")
      status = pxl_convertBayer8ToRGBTyped(w, h, src, s, t, d, d + n, d + 2 * n, w);
    if (output == "rgb565")
      status =
          pxl_convertBayer8ToPacked16Typed(w, h, src, s, t, reinterpret_cast<std::uint16_t*>(d), w);
    if (output == "rgb32")
      status =
          pxl_convertBayer8ToPacked32Typed(w, h, src, s, t, reinterpret_cast<std::uint32_t*>(d), w);
    if (output == "rgbi")
      status = pxl_convertBayer8ToWhiteBalancedRGBITyped(w, h, src, s, t, gr, gg, gb, wr, wg, wb, d,
                                                         d + n, d + 2 * n, d + 3 * n, w);
  }
  if (status != statusOk)
    throw std::runtime_error("the library's " + f.format + " to " + output + " export failed");
  return out;
}

std::vector<Picture> picturesOf(const std::string& output, const std::vector<std::uint8_t>& b,
                                std::int32_t width, std::int32_t height) {
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  Picture rgb{3, std::vector<std::uint8_t>(3 * n)};
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t* px = &rgb.pixels[3 * i];
    if (output == "rgb" || output == "rgbi") {
      px[0] = b[i], px[1] = b[n + i], px[2] = b[2 * n + i];
    } else if (output == "rgb565") {
      // The low byte comes first. Bytes 0x00, 0xF8 form 0xF800, whose red field is 31 and whose
      // others are 0, giving 255, 0, 0.
      const std::uint32_t pel = b[2 * i] | static_cast<std::uint32_t>(b[2 * i + 1]) << 8;
      px[0] = widen(pel >> 11, 5), px[1] = widen((pel >> 5) & 63, 6), px[2] = widen(pel & 31, 5);
    } else if (output == "rgb32") {
      // The bytes are stored blue, green, red; the fourth is skipped.
      px[0] = b[4 * i + 2], px[1] = b[4 * i + 1], px[2] = b[4 * i];
    }
  }
  if (output == "grey") return {Picture{1, b}};
  // The first 3 * n bytes are the colour planes, and the rest is the intensity plane.
  if (output == "rgbi")
    return {rgb, Picture{1, std::vector<std::uint8_t>(
                                b.begin() + 3 * static_cast<std::ptrdiff_t>(n), b.end())}};
  return {rgb};
}

// Kept by hand, and includes the chunk export, which libraryOutput() does not call.
std::vector<std::string> typedExportNames() {
  return {"pxl_convertBayer8ToGreyscaleTyped",
          "pxl_convertBayer8ToRGBTyped",
          "pxl_convertBayer8ToPacked16Typed",
          "pxl_convertBayer8ToPacked32Typed",
          "pxl_convertBayer8ToWhiteBalancedRGBITyped",
          "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk"};
}

}  // namespace tooltest
