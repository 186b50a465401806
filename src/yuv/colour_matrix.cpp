#include "yuv/colour_matrix.h"

#include <cstdint>

namespace pxl::yuv {

namespace {

// The matrix's factors: luma scaled by 1.164 after subtracting 16, chroma
// centred on 128.
constexpr double kLuma = 1.164;
constexpr double kRedFromV = 1.596;
constexpr double kGreenFromU = -0.391;
constexpr double kGreenFromV = -0.813;
constexpr double kBlueFromU = 2.018;

// Each coefficient is the factor times its scale (8192, 4096 or 2048)
// rounded to the nearest integer. The scales are powers of two, so every
// product is exact in any floating-point environment, and none lies within
// 0.01 of a half, so every nearest rounding (the runtime's rt_round
// included, whatever it does with halves) gives the same integer: the
// coefficients are fixed when the library is compiled and the call makes no
// runtime call for them. They are still formed in the call's own frame.
constexpr std::int32_t nearest(double product) noexcept {
  const double shifted = product < 0 ? product - 0.5 : product + 0.5;
  return static_cast<std::int32_t>(shifted);  // truncation toward zero
}

constexpr bool farFromHalves(double factor) noexcept {
  for (const double scale : {8192.0, 4096.0, 2048.0}) {
    const double product = factor * scale;
    const double magnitude = product < 0 ? -product : product;
    const double fraction = magnitude - static_cast<double>(static_cast<std::int64_t>(magnitude));
    if (fraction > 0.49 && fraction < 0.51) return false;
  }
  return true;
}
static_assert(farFromHalves(kLuma) && farFromHalves(kRedFromV) && farFromHalves(kGreenFromU) &&
              farFromHalves(kGreenFromV) && farFromHalves(kBlueFromU));

constexpr ChromaCoefficients chromaAtScale(double scale) noexcept {
  return {nearest(kRedFromV * scale), nearest(kGreenFromU * scale),
          nearest(kGreenFromV * scale), nearest(kBlueFromU * scale)};
}

constexpr ColourMatrix matrix() noexcept {
  ColourMatrix m{};
  m.luma = nearest(kLuma * 8192.0);
  m.single = chromaAtScale(8192.0);
  m.pair = chromaAtScale(4096.0);
  m.quad = chromaAtScale(2048.0);
  // 8 * 16 * (32 - c) = 4096 - 128 * c: the rounding half and -128 per
  // chroma sample; 16 * luma subtracts the black level 16.
  const ChromaCoefficients& s = m.single;
  m.redOffset = ((32 - s.redFromV) * 8 - m.luma) * 16;
  m.greenOffset = ((32 - s.greenFromU - s.greenFromV) * 8 - m.luma) * 16;
  m.blueOffset = ((32 - s.blueFromU) * 8 - m.luma) * 16;
  return m;
}

}  // namespace

ColourMatrix buildColourMatrix() noexcept {
  constexpr ColourMatrix m = matrix();
  return m;
}

ClampTable buildClampTable() noexcept {
  ClampTable table{};  // the first 128 entries stay 0
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(128 + i)] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 384; i < table.size(); ++i) table[i] = 255;
  return table;
}

}  // namespace pxl::yuv
