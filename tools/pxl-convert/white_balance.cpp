/*
 * Estimates white balance in two steps that share only a ColourSums value. The first has
 * pxlraw_convert unpack the mosaic into a 16-bit buffer and adds the samples up by colour; the
 * second turns those sums and counts into gains relative to green. A failed unpacking throws
 * before anything is summed.
 */
#include "white_balance.h"

#include <cmath>
#include <vector>

#include "error.h"
#include "raw_conversion.h"

namespace pxlconvert {
namespace {

// The colour (0 red, 1 green, 2 blue) at each site 2 * (row & 1) +
// (column & 1) of the pattern types 0 GRBG, 1 RGGB, 2 BGGR, 3 GBRG.
constexpr std::uint8_t kColourAt[4][4] = {
    {1, 0, 2, 1}, {0, 1, 1, 2}, {2, 1, 1, 0}, {1, 2, 0, 1}};

}  // namespace

ColourSums colourSums(const pxlraw_Source& source, const std::array<std::uint32_t, 4>& blackLevel) {
  const auto width = static_cast<std::size_t>(source.width);
  const auto height = static_cast<std::size_t>(source.height);
  std::vector<std::uint16_t> samples(width * height);
  pxlraw_Options options;
  pxlraw_initOptions(&options, sizeof options);
  for (std::size_t k = 0; k < 4; ++k) options.blackLevel[k] = blackLevel[k];
  options.whiteLevel = (1u << static_cast<unsigned>(source.bits)) - 1u;
  options.scale16 = PXLRAW_SCALE_NATIVE;
  pxlraw_Output output;
  pxlraw_initOutput(&output, sizeof output);
  output.format = PXLRAW_FORMAT_SAMPLES16;
  output.data[0] = samples.data();
  // In bytes, two per sample with no row padding, which is what lets the loop below find row r at
  // r * width.
  output.stride = static_cast<std::int64_t>(width) * 2;
  const std::uint32_t status = pxlraw_convert(&source, &options, &output);
  if (status != statusOk)
    throw ToolError("pxlraw_convert (the grey-world estimate's samples) failed with " +
                    describeRawStatus(status));

  ColourSums sums;
  const auto& colourAt = kColourAt[source.pattern & 3];
  for (std::size_t r = 0; r < height; ++r) {
    const std::uint16_t* row = samples.data() + r * width;
    std::uint64_t siteSum[2] = {0, 0};
    // Columns of equal parity in a row share a colour, so the table is needed only twice per row.
    for (std::size_t c = 0; c < width; ++c) siteSum[c & 1] += row[c];
    for (std::size_t parity = 0; parity < 2 && parity < width; ++parity) {
      const std::size_t k = colourAt[2 * (r & 1) + parity];
      sums.sum[k] += siteSum[parity];
      // Columns of this parity, rounded up for the even ones: width 5 gives 3 even and 2 odd.
      sums.count[k] += (width - parity + 1) / 2;
    }
  }
  return sums;
}

std::array<std::uint32_t, 3> greyWorldGains(const ColourSums& sums) {
  std::array<std::uint32_t, 3> gains{PXLRAW_GAIN_ONE, PXLRAW_GAIN_ONE, PXLRAW_GAIN_ONE};
  if (sums.count[1] == 0 || sums.sum[1] == 0) return gains;
  const double green = static_cast<double>(sums.sum[1]) / static_cast<double>(sums.count[1]);
  for (const std::size_t k : {std::size_t{0}, std::size_t{2}}) {
    if (sums.count[k] == 0) continue;
    const double mean = static_cast<double>(sums.sum[k]) / static_cast<double>(sums.count[k]);
    if (mean == 0) {
      gains[k] = PXLRAW_GAIN_MAX;
      continue;
    }
    // Written as separate statements so that no step is fused.
    const double scaled = static_cast<double>(PXLRAW_GAIN_ONE) * green;
    // With a green mean of 300 and a red mean of 200, 4096 * 300 / 200 gives 6144, a gain of 1.5.
    const double gain = std::floor(scaled / mean + 0.5);
    // Compared as doubles before the cast, because converting a value beyond the 32-bit range is
    // undefined.
    gains[k] = gain >= static_cast<double>(PXLRAW_GAIN_MAX) ? PXLRAW_GAIN_MAX
                                                            : static_cast<std::uint32_t>(gain);
  }
  return gains;
}

}  // namespace pxlconvert
