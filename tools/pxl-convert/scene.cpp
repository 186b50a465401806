#include "scene.h"

#include <cmath>
#include <numbers>

namespace pxlconvert {
namespace {

void fillRow(std::uint8_t* row, std::int32_t width, auto&& colourAt) {
  for (std::int32_t x = 0; x < width; ++x) {
    const Rgb c = colourAt(x);
    row[3 * x] = c.r;
    row[3 * x + 1] = c.g;
    row[3 * x + 2] = c.b;
  }
}

std::uint8_t grey(double value) {
  return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

}  // namespace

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
  const double k = std::numbers::pi / (2.0 * std::fmax(1.0, width / 2.0));

  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * rowBytes;
    if (y < layout.barRows) {
      std::size_t bar = 0;
      fillRow(row, width, [&](std::int32_t x) {
        while (x >= layout.barStart(bar + 1)) ++bar;
        return kBarColours[bar];
      });
    } else if (y < plateTop) {
      fillRow(row, width, [&](std::int32_t x) {
        const std::uint8_t v = width > 1 ? grey(255.0 * x / (width - 1)) : 0;
        return Rgb{v, v, v};
      });
    } else {
      const double dy = y - centreY;
      fillRow(row, width, [&](std::int32_t x) {
        const double dx = x - centreX;
        const std::uint8_t v = grey(127.5 + 127.5 * std::cos(k * (dx * dx + dy * dy)));
        return Rgb{v, v, v};
      });
    }
  }
  return rgb;
}

}  // namespace pxlconvert
