// Grey-world white balance of a raw mosaic (--gains grey-world): gains
// that make the frame's mean red and mean blue equal its mean green.
#pragma once

#include <array>
#include <cstdint>

#include "pxl/raw.h"

namespace pxlconvert {

// The black-subtracted samples of each colour of a mosaic: their sums and
// counts, red, green (both green sites), blue.
struct ColourSums {
  std::array<std::uint64_t, 3> sum{};
  std::array<std::uint64_t, 3> count{};
};

// Over every sample v of `source` (a mosaic, pattern 0 to 3) at site s,
// b = max(v - blackLevel[s], 0), not clamped to any white level. The
// samples are unpacked by pxlraw_convert (SAMPLES16 with the black levels,
// white level 2^N - 1, unit gains, native scale, which gives b exactly);
// a failing status throws ToolError.
ColourSums colourSums(const pxlraw_Source& source, const std::array<std::uint32_t, 4>& blackLevel);

// The gains, Q12, red, green, blue, from the sums: green 4096; red and
// blue, with the means mK = double(sum[k]) / double(count[k]) and mG
// likewise, in doubles, each operation rounded as written:
//   min(floor(4096 * mG / mK + 0.5), PXLRAW_GAIN_MAX) when mK > 0;
//   PXLRAW_GAIN_MAX when mK = 0 and mG > 0;
//   4096 when mG = 0 or the colour has no samples (a frame without green
//   or without that colour gives nothing to balance).
std::array<std::uint32_t, 3> greyWorldGains(const ColourSums& sums);

}  // namespace pxlconvert
