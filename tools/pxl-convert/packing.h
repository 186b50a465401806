// Turns the built-in scene into a raw frame of any format the tool reads.
#pragma once

#include "buffer.h"
#include "frame.h"

namespace pxlconvert {

// Packs the scene `rgb` (interleaved R, G, B rows with no padding, of the
// geometry's width and height) into a frame of `geometry`:
//   rgb24   the bytes as they are;
//   YUV     studio-range BT.601 (Y 16 to 235, U and V 16 to 240 about 128);
//           the chroma of a group is sited at its first pixel and filtered
//           with a triangle as wide as the group on each side, so that it
//           matches interpolation between neighbouring groups;
//   bayer   each site keeps the one colour the pattern samples there.
// Row padding bytes (stride beyond the row) are 0.
Buffer packScene(const Buffer& rgb, const FrameGeometry& geometry);

// The colour sampled at site (row, column) of a mosaic of `patternType`:
// 0 red, 1 green, 2 blue.
int bayerSiteChannel(std::int32_t patternType, std::int64_t row, std::int64_t column);

}  // namespace pxlconvert
