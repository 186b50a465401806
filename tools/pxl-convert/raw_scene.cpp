#include "raw_scene.h"

#include <cmath>

namespace pxlconvert {

Buffer rawMosaicScene(const Buffer& rgb, std::int32_t width, std::int32_t height) {
  // The linear light of each 8-bit sRGB value.
  std::array<double, 256> linear{};
  for (std::size_t s = 0; s < linear.size(); ++s) {
    const double e = static_cast<double>(s) / 255.0;
    linear[s] = e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4);
  }
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  Buffer frame(2 * w * h);
  for (std::size_t r = 0; r < h; ++r)
    for (std::size_t c = 0; c < w; ++c) {
      // RGGB: red at even rows and columns, blue at odd ones, green between.
      const std::size_t k = (r & 1) == 0 ? ((c & 1) == 0 ? 0 : 1) : ((c & 1) == 0 ? 1 : 2);
      const double t = linear[rgb.data()[3 * (r * w + c) + k]];
      const auto v = static_cast<std::uint16_t>(
          RawScene::kBlackLevel +
          std::lround(t * RawScene::kResponse[k] * RawScene::kGreenWhite));
      frame.data()[2 * (r * w + c)] = static_cast<std::uint8_t>(v & 0xFF);
      frame.data()[2 * (r * w + c) + 1] = static_cast<std::uint8_t>(v >> 8);
    }
  return frame;
}

}  // namespace pxlconvert
