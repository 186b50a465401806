/*
 * Turns a conversion's raw output buffer into 8-bit pictures that can be written as PNG. The
 * layout named by the output decides how bytes are gathered: planes are read at offsets of n
 * pixels, packed pels at offsets of 2 or 4 bytes. The colour cases share one loop that asks a
 * callback for the colour of pixel i, so each case only has to say where its three bytes lie.
 */
#include "pictures.h"

namespace pxlconvert {
namespace {

// `colourOf(i)` must return an aggregate of exactly three members in R, G, B order, since the
// binding below goes by position. The suffix stays empty, which marks a main picture.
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

// Repeating the top bits in the low ones spreads the range evenly: 5-bit 16 gives 128 | 4 = 132,
// and 0 stays 0. The argument must already be masked to its field, as the cast would drop higher
// bits silently.
std::uint8_t widen5(std::uint32_t v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t widen6(std::uint32_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

std::vector<Picture> picturesOf(Output output, const Buffer& out, std::int32_t width,
                                std::int32_t height) {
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
        // Low byte first: bytes 00 F8 make 0xF800, whose top five bits are 31, so the pixel is
        // pure red.
        const std::uint32_t pel = bytes[2 * i] | static_cast<std::uint32_t>(bytes[2 * i + 1]) << 8;
        return Channels{widen5(pel >> 11), widen6((pel >> 5) & 0x3F), widen5(pel & 0x1F)};
      })};
    case Output::rgb32:
      return {rgbPicture(n, "32-bit pels (bytes B G R 0)", [&](std::size_t i) {
        return Channels{bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i]};
      })};
    case Output::rgbi: {
      // The intensity plane is the fourth, so the buffer must hold 4 * n bytes here.
      std::vector<Picture> pictures{planes("the white-balanced red, green and blue planes")};
      pictures.push_back(Picture{"-intensity", 1,
                                 std::vector<std::uint8_t>(bytes + 3 * n, bytes + 4 * n),
                                 "the intensity plane"});
      return pictures;
    }
  }
  return {};
}

std::string fileNameWithSuffix(const std::string& name, const std::string& suffix) {
  const std::string extension = ".png";
  // The comparison is strict, so a name that is only ".png" keeps it and gets the suffix at its
  // end. Case counts too: "a.PNG" becomes "a.PNG-intensity".
  if (name.size() > extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
    return name.substr(0, name.size() - extension.size()) + suffix + extension;
  return name + suffix;
}

}  // namespace pxlconvert
