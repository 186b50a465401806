// White-balanced Bayer to red, green, blue and intensity planes: in one
// call, by chunks of rows, and through partial processing while the frame
// arrives. The three ways give the same planes.
#include <algorithm>
#include <array>

#include "conversions.h"
#include "pxl/whitebalance.h"

namespace pxlconvert {
namespace {

// Pattern type the untyped exports of this family pass on.
constexpr std::int32_t kUntypedType = 3;

template <bool typed>
void whole(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& k = job.settings.gains;
  const auto& w = job.settings.weights;
  std::uint32_t status;
  if constexpr (typed)
    status = pxl::bands::convertBayer8ToWhiteBalancedRGBITyped(
        g.width, g.height, job.frame.data, g.stride, g.patternType, k[0], k[1], k[2], w[0], w[1],
        w[2], job.plane(0), job.plane(1), job.plane(2), job.plane(3), g.width,
        job.settings.parallelism());
  else
    status = pxl::bands::convertBayer8ToWhiteBalancedRGBI(
        g.width, g.height, job.frame.data, g.stride, k[0], k[1], k[2], w[0], w[1], w[2],
        job.plane(0), job.plane(1), job.plane(2), job.plane(3), g.width,
        job.settings.parallelism());
  checkStatus(status, job.exportName);
}

// Bands of chunkRows rows, each given the source rows just above and below
// it, so that the bands join into the whole-image planes. A band starting
// at an odd row gets the pattern type of that row. The untyped export has
// one fixed type, so its bands have an even number of rows.
template <bool typed>
void byChunks(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& k = job.settings.gains;
  const auto& w = job.settings.weights;
  std::int32_t rows = job.settings.chunkRows;
  if (!typed) rows += rows & 1;
  for (std::int32_t top = 0; top < g.height; top += std::min(rows, g.height - top)) {
    const std::int32_t n = std::min(rows, g.height - top);
    // Row addresses in 64-bit arithmetic.
    const std::uint8_t* src = job.frame.data + static_cast<std::int64_t>(top) * g.stride;
    const std::uint8_t* above = top > 0 ? src - g.stride : nullptr;
    const std::uint8_t* below =
        top + n < g.height ? src + static_cast<std::int64_t>(n) * g.stride : nullptr;
    const std::int64_t offset = static_cast<std::int64_t>(top) * g.width;
    std::uint8_t* r = job.plane(0) + offset;
    std::uint8_t* gr = job.plane(1) + offset;
    std::uint8_t* b = job.plane(2) + offset;
    std::uint8_t* i = job.plane(3) + offset;
    std::uint32_t status;
    if constexpr (typed)
      status = pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
          g.width, n, src, above, below, g.stride, patternFromRow(g.patternType, top), k[0], k[1],
          k[2], w[0], w[1], w[2], r, gr, b, i, g.width);
    else
      status = pxl_convertBayer8ToWhiteBalancedRGBIChunk(g.width, n, src, above, below, g.stride,
                                                         k[0], k[1], k[2], w[0], w[1], w[2], r, gr,
                                                         b, i, g.width);
    checkStatus(status, job.exportName);
  }
}

// One init, then an update each time arrivingRows more rows are present;
// the update that reports the last row is final.
template <bool typed>
void whileArriving(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& k = job.settings.gains;
  const auto& w = job.settings.weights;
  RGBIPartialState state{};
  std::uint32_t status;
  if constexpr (typed)
    status = pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
        g.width, g.height, job.frame.data, g.stride, g.patternType, k[0], k[1], k[2], w[0], w[1],
        w[2], job.plane(0), job.plane(1), job.plane(2), job.plane(3), g.width, &state);
  else
    status = pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
        g.width, g.height, job.frame.data, g.stride, k[0], k[1], k[2], w[0], w[1], w[2],
        job.plane(0), job.plane(1), job.plane(2), job.plane(3), g.width, &state);
  checkStatus(status, typed ? "pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing"
                            : "pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing");
  const std::int64_t lastRowOfFrame = g.height - 1;
  for (std::int64_t present = job.settings.arrivingRows;; present += job.settings.arrivingRows) {
    const std::int64_t lastRow = std::min(present - 1, lastRowOfFrame);
    const bool final = lastRow == lastRowOfFrame;
    checkStatus(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(
                    static_cast<std::int32_t>(lastRow), final ? 1 : 0, 0, &state),
                "pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing");
    if (final) break;
  }
}

constexpr std::array<Conversion, 6> kConversions{{
    {Format::bayer, Output::rgbi, Mode::whole, kTyped, true, true,
     "pxl_convertBayer8ToWhiteBalancedRGBITyped", whole<true>},
    {Format::bayer, Output::rgbi, Mode::whole, kUntypedType, true, true,
     "pxl_convertBayer8ToWhiteBalancedRGBI", whole<false>},
    {Format::bayer, Output::rgbi, Mode::chunks, kTyped, true, true,
     "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk", byChunks<true>},
    {Format::bayer, Output::rgbi, Mode::chunks, kUntypedType, true, true,
     "pxl_convertBayer8ToWhiteBalancedRGBIChunk", byChunks<false>},
    {Format::bayer, Output::rgbi, Mode::arriving, kTyped, true, true,
     "pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing + "
     "pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing",
     whileArriving<true>},
    {Format::bayer, Output::rgbi, Mode::arriving, kUntypedType, true, true,
     "pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing + "
     "pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing",
     whileArriving<false>},
}};

}  // namespace

std::span<const Conversion> whiteBalancedConversions() { return kConversions; }

}  // namespace pxlconvert
