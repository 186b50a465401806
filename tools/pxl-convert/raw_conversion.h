// Raw sensor frames through libpxlraw (pxl/raw.h): the output a command
// line asks of a raw format, the processing options, the conversion, and
// the 8-bit and 16-bit pictures and raw bytes it gives.
#pragma once

#include "options.h"
#include "raw_formats.h"
#include "sequence.h"

namespace pxlconvert {

// --to for a raw format: grey (default for monochrome formats), rgb
// (default for mosaics) or samples, in --depth 8 or 16 bits (samples: 16
// only); with --raw-out, the layout's. 16-bit values span 0 to 65535 (the
// white level maps to 65535) unless --scale16 native keeps the N-bit ones.
// PNG files are 8-bit or 16-bit greyscale or RGB; --raw writes the
// library's output as it is (GREY8/GREY16, planes PLANES8/PLANES16, or
// SAMPLES16), 16-bit values in the processor's byte order.
struct RawJob {
  RawGeometry geometry;
  Output output = Output::rgb;
  FrameWork work;
};

// Checks the command line of a raw format (its frame, output, levels,
// gains, weights, demosaic, matrix and curve) and makes the work each
// frame gets: one call of pxlraw_convert, or with --threads the band layer
// (pxl/raw_bands.hpp), with --chunk-rows N pxlraw_convertRows on N rows at
// a time in order, with --arriving N on the rows whose neighbours have
// arrived each time N more rows of the frame have (the rows not yet
// arrived are zero) -- the same output every way; timed with --time (its
// line on standard error when `timingToStandardError`), on the portable
// paths with --portable. With --gains grey-world each frame's gains are
// estimated from it first (white_balance.h). --develop sets the defaults
// --demosaic gradient and --curve srgb, and is refused for --to samples.
RawJob rawJob(const Options& options, bool timingToStandardError);

// "PXLRAW_ERR_BAD_LEVEL (0x80000B65): a black level ..." and the like.
std::string describeRawStatus(std::uint32_t status);

}  // namespace pxlconvert
