#include "yuv/colour_matrix.h"

#include "frame/runtime.h"

namespace pxl::yuv {

namespace {

// The matrix's factors: luma scaled by 1.164 after subtracting 16, chroma
// centred on 128.
constexpr double kLuma = 1.164;
constexpr double kRedFromV = 1.596;
constexpr double kGreenFromU = -0.391;
constexpr double kGreenFromV = -0.813;
constexpr double kBlueFromU = 2.018;

ChromaCoefficients chromaAtScale(double scale) noexcept {
  return {rt_round(kRedFromV * scale), rt_round(kGreenFromU * scale),
          rt_round(kGreenFromV * scale), rt_round(kBlueFromU * scale)};
}

}  // namespace

ColourMatrix buildColourMatrix() noexcept {
  ColourMatrix m{};
  m.luma = rt_round(kLuma * 8192.0);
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

ClampTable buildClampTable() noexcept {
  ClampTable table{};  // the first 128 entries stay 0
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(128 + i)] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 384; i < table.size(); ++i) table[i] = 255;
  return table;
}

}  // namespace pxl::yuv
