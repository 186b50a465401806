/*
 * Draws a test scene, packs it into raw frames, and turns conversion results back into 8-bit
 * pictures. renderScene fills interleaved R, G, B rows; packScene walks the same rows and copies,
 * samples or converts each one according to the frame format, so both must be given the same width
 * and height. picturesOf goes the other way, reading a finished output buffer by plane or pel. It
 * and pictureSuffixes must agree on the number and order of pictures. Nothing is kept between
 * calls.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace pxlconvert {
namespace {

// ---- The built-in scene -----------------------------------------------

std::uint8_t toByte(double value) {
  // Clamping comes before rounding because a value outside 0 to 255 would wrap in the 8-bit cast.
  // Halves round up: 127.5 gives 128.
  return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

// Calls colourAt once per column, from left to right. The colour bars in renderScene depend on
// that order.
void fillRow(std::uint8_t* row, std::int32_t width, auto&& colourAt) {
  for (std::int32_t x = 0; x < width; ++x) {
    const Rgb c = colourAt(x);
    row[3 * x] = c.r;
    row[3 * x + 1] = c.g;
    row[3 * x + 2] = c.b;
  }
}

// Kept as doubles so that chroma is rounded once, after the weighted mean, and not per pixel.
struct Yuv {
  double y, u, v;
};

// Studio-range BT.601 from full-range R, G, B.
Yuv yuvOf(const std::uint8_t* rgb) {
  const double r = rgb[0], g = rgb[1], b = rgb[2];
  // White gives y = 16 + 219 = 235 and u = v = 128, as each chroma row of coefficients sums to 0.
  // Pure red gives y 81.481, u 90.203 and v 240.
  return {16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0,
          128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0,
          128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0};
}
// One packed YUV row from one scene row. Group g covers pixels
// g * n .. g * n + n - 1 (n = groupPixels); its chroma is the triangle-
// weighted mean of the pixels within n of pixel g * n (weights n - |d|),
// columns beyond the row edge clamped to it.
void packYuvRow(const std::uint8_t* rgb, std::int32_t width, const FormatInfo& info,
                std::vector<Yuv>& scratch, std::uint8_t* out) {
  // The whole row is converted first because a group's chroma also reads pixels of the groups
  // beside it. scratch needs at least width entries.
  for (std::int32_t x = 0; x < width; ++x)
    scratch[static_cast<std::size_t>(x)] = yuvOf(rgb + 3 * x);
  const std::int32_t n = info.groupPixels;
  for (std::int32_t first = 0; first < width; first += n) {
    double u = 0, v = 0, weights = 0;
    // For n = 2 the weights are 1, 2, 1. In the first group column -1 is clamped to 0, so pixel 0
    // counts 3 of 4 and pixel 1 counts 1 of 4.
    for (std::int32_t d = 1 - n; d < n; ++d) {
      const std::int32_t x = std::min(width - 1, std::max(0, first + d));
      const double w = n - std::abs(d);
      u += w * scratch[static_cast<std::size_t>(x)].u;
      v += w * scratch[static_cast<std::size_t>(x)].v;
      weights += w;
    }
    std::int32_t pixel = first;
    // The layout string sets the byte order: U and V emit the group's chroma, and any other letter
    // emits the luma of the next pixel. That pixel index is not clamped, so the luma letters of a
    // group must not run past the row's width.
    for (const char* code = info.groupLayout; *code != '\0'; ++code) {
      switch (*code) {
        case 'U':
          *out++ = toByte(u / weights);
          break;
        case 'V':
          *out++ = toByte(v / weights);
          break;
        default:
          *out++ = toByte(scratch[static_cast<std::size_t>(pixel++)].y);
          break;
      }
    }
  }
}

// The colour sampled at site (row, column) of a mosaic of `patternType`:
// 0 red, 1 green, 2 blue.
int bayerSiteChannel(std::int32_t patternType, std::int64_t row, std::int64_t column) {
  // Bit 0 of the pattern shifts the columns and the bits above it shift the rows. Pattern 0 starts
  // its rows green red / blue green, 1 red green / green blue, 2 blue green / green red, and 3
  // green blue / red green.
  const std::int64_t p0 = patternType & 1, p1 = patternType >> 1;
  const bool redRow = (row + p1) % 2 == 0;
  const bool colourSite = (column + p0) % 2 == (redRow ? 1 : 0);
  if (!colourSite) return 1;
  return redRow ? 0 : 2;
}

// ---- The library's outputs as pictures --------------------------------

// The rgbi intensity plane's picture: "name-intensity.png".
constexpr const char* kIntensitySuffix = "-intensity";
// colourOf maps a pixel index to a value of three members, unpacked in the order r, g, b.
Picture rgbPicture(std::size_t pixels, std::string content, auto&& colourOf) {
  Picture p{"", 3, std::vector<std::uint8_t>(3 * pixels), std::move(content)};
  for (std::size_t i = 0; i < pixels; ++i) {
    const auto [r, g, b] = colourOf(i);
    p.pixels[3 * i] = r;
    p.pixels[3 * i + 1] = g;
    p.pixels[3 * i + 2] = b;
  }
  return p;
}

struct Channels {
  std::uint8_t r, g, b;
};

// Repeating the top bits spreads the range evenly up to 255: 16 becomes 128 + 4 = 132. The
// argument must already be within its 5 or 6 bits, since higher bits would spill into the result.
std::uint8_t widen5(std::uint32_t v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t widen6(std::uint32_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

// For a height of 240 the bars take rows 0 to 119, the ramp 120 to 149 and the zone plate the
// other 90.
Buffer renderScene(std::int32_t width, std::int32_t height) {
  const SceneLayout layout = sceneLayout(width, height);
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  Buffer rgb(rowBytes * static_cast<std::size_t>(height));

  // Zone plate: cos(k * r^2) about the centre of its band. The local
  // frequency 2 k r reaches one cycle per two pixels at the left and right
  // edges, the finest detail a row can hold.
  const double centreX = (width - 1) / 2.0;
  const std::int32_t plateTop = layout.barRows + layout.rampRows;
  const double centreY = plateTop + (height - 1 - plateTop) / 2.0;
  // For width 640, k is pi / 640, and at r = 320 the phase advances by 2 k r = pi per pixel. The
  // fmax holds the divisor at 2 or more for very narrow scenes.
  const double k = std::numbers::pi / (2.0 * std::fmax(1.0, width / 2.0));

  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * rowBytes;
    if (y < layout.barRows) {
      // The bar index carries over from column to column and restarts with each row. The search is
      // a loop because bars can be empty: at width 4 bar 0 has no column and x = 0 already belongs
      // to bar 1. It stops by bar 7, as barStart(8) is the width.
      std::size_t bar = 0;
      fillRow(row, width, [&](std::int32_t x) {
        while (x >= layout.barStart(bar + 1)) ++bar;
        return kBarColours[bar];
      });
    } else if (y < plateTop) {
      fillRow(row, width, [&](std::int32_t x) {
        // A single column has no span to divide by, so it is black.
        const std::uint8_t v = width > 1 ? toByte(255.0 * x / (width - 1)) : 0;
        return Rgb{v, v, v};
      });
    } else {
      const double dy = y - centreY;
      fillRow(row, width, [&](std::int32_t x) {
        const double dx = x - centreX;
        const std::uint8_t v = toByte(127.5 + 127.5 * std::cos(k * (dx * dx + dy * dy)));
        return Rgb{v, v, v};
      });
    }
  }
  return rgb;
}

Buffer packScene(const Buffer& rgb, const FrameGeometry& g) {
  Buffer frame(static_cast<std::size_t>(g.frameBytes()));
  const FormatInfo& info = infoOf(g.format);
  const std::size_t sceneRowBytes = 3 * static_cast<std::size_t>(g.width);
  // One scratch row serves the whole frame, since packYuvRow overwrites it each time.
  std::vector<Yuv> scratch(static_cast<std::size_t>(g.width));

  for (std::int32_t y = 0; y < g.height; ++y) {
    const std::uint8_t* in = rgb.data() + static_cast<std::size_t>(y) * sceneRowBytes;
    // Row offsets in 64-bit arithmetic.
    std::uint8_t* out = frame.data() + static_cast<std::int64_t>(y) * g.stride;
    switch (g.format) {
      case Format::rgb24:
        // Copies the pixels only; the stride may be larger than the row.
        std::memcpy(out, in, sceneRowBytes);
        break;
      case Format::bayer:
        for (std::int32_t x = 0; x < g.width; ++x)
          out[x] = in[3 * x + bayerSiteChannel(g.patternType, y, x)];
        break;
      default:
        packYuvRow(in, g.width, info, scratch, out);
        break;
    }
  }
  return frame;
}

std::vector<Picture> picturesOf(Output output, const Buffer& out, std::int32_t width,
                                std::int32_t height) {
  // The buffer must hold n bytes for grey, 2n for rgb565, 3n for rgb, and 4n for rgb32 and rgbi.
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::uint8_t* bytes = out.data();
  const auto planes = [&](std::string content) {
    return rgbPicture(n, std::move(content), [&](std::size_t i) {
      return Channels{bytes[i], bytes[n + i], bytes[2 * n + i]};
    });
  };
  switch (output) {
    case Output::grey:
      return {Picture{"", 1, std::vector<std::uint8_t>(bytes, bytes + n), "8-bit greyscale"}};
    case Output::rgb:
      return {planes("the red, green and blue planes")};
    case Output::rgb565:
      return {rgbPicture(n, "16-bit 5-6-5 pels, widened to 8 bits per colour", [&](std::size_t i) {
        // The low byte comes first: bytes 00 F8 make 0xF800, whose red field is 31 and widens to
        // 255. The pel has 16 bits, so shifting by 11 leaves just the red field.
        const std::uint32_t pel = bytes[2 * i] | static_cast<std::uint32_t>(bytes[2 * i + 1]) << 8;
        return Channels{widen5(pel >> 11), widen6((pel >> 5) & 0x3F), widen5(pel & 0x1F)};
      })};
    case Output::rgb32:
      return {rgbPicture(n, "32-bit pels (bytes B G R 0)", [&](std::size_t i) {
        return Channels{bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i]};
      })};
    case Output::rgbi: {
      std::vector<Picture> pictures{planes("the white-balanced red, green and blue planes")};
      // The fourth plane starts at 3n. It is added second to match the order in pictureSuffixes.
      pictures.push_back(Picture{kIntensitySuffix, 1,
                                 std::vector<std::uint8_t>(bytes + 3 * n, bytes + 4 * n),
                                 "the intensity plane"});
      return pictures;
    }
    case Output::samples: break;  // raw sources only (raw_conversion.h)
  }
  return {};
}

std::vector<std::string> pictureSuffixes(Output output) {
  if (output == Output::rgbi) return {"", kIntensitySuffix};
  return {""};
}

std::string fileNameWithSuffix(const std::string& name, const std::string& suffix) {
  const std::string extension = ".png";
  // The size must be strictly greater, so a bare ".png" counts as a name without extension. The
  // comparison is case-sensitive: "a.PNG" gets the suffix at its end.
  if (name.size() > extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
    return name.substr(0, name.size() - extension.size()) + suffix + extension;
  return name + suffix;
}

}  // namespace pxlconvert
