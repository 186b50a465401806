// The raw sensor formats the tool reads through libpxlraw (pxl/raw.h):
// their names on the command line, the packings and depths they stand
// for, and the frame geometry a command line describes for one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats.h"

namespace pxlconvert {

// A raw format as --format names it. Names, N the bits per sample:
//   raw                  any packing: --packing, --bits and --pattern say
//   bayerN, bayer_PATN   16-bit little-endian words, the sample in the low
//                        N bits (N 10, 12, 14, 16); PAT a pattern name
//                        (bayer_rggb12), else --pattern gives it
//   bayerNp, bayer_PATNp MIPI CSI-2 RAW10/12/14 packing (N 10, 12, 14)
//   bayer12packed, bayer_PAT12packed  the GigE Vision 12-bit packing
//   sPATN, sPATNp        V4L2's names of bayer_PATN and bayer_PATNp
//                        (srggb12p, sbggr16)
//   mono8                8-bit monochrome samples
//   monoN                16-bit words, LSB-aligned (N 10, 12, 14, 16)
//   monoNp               the PFNC bit stream, LSB first (N 10, 12, 14)
//   mono12packed         the GigE Vision 12-bit packing
//   yN, yNp              monochrome 16-bit words (N 10, 12, 14, 16) and
//                        CSI-2 packing (N 10, 12, 14), as V4L2 names them
struct RawFormat {
  std::string name;
  // PXLRAW_PACKING_ and bits; unset for "raw" (--packing, --bits)
  std::optional<std::int32_t> packing;
  std::optional<std::int32_t> bits;
  // 0 to 3 or PXLRAW_MONOCHROME; unset when --pattern gives it
  std::optional<std::int32_t> pattern;
  bool mosaic = true;  // a Bayer format (mono formats are not); raw: either
};

std::optional<RawFormat> rawFormatNamed(std::string_view name);

// --packing: 8bit, 16le, 16le-msb, csi2, pfnc, gige12.
std::optional<std::int32_t> packingNamed(std::string_view name);
const char* packingName(std::int32_t packing);
std::string packingNameList();

// The pattern value of a monochrome source, for --pattern mono.
inline constexpr std::int32_t kMonochrome = 4;

struct RawSourceChoice {
  std::optional<std::int32_t> packing;  // --packing
  std::optional<std::int32_t> bits;     // --bits
  std::optional<std::int32_t> pattern;  // --pattern (kMonochrome for mono)
};

struct RawGeometry {
  FrameGeometry frame;  // rows, stride and the frame's bytes; name the format's
  std::int32_t packing = 0;
  std::int32_t bits = 0;
  std::int32_t pattern = 0;  // 0 to 3 or kMonochrome
  bool monochrome() const { return pattern == kMonochrome; }
};

// Checks a raw frame the command line describes and completes it: the
// packing, bits and pattern from the format's name or the options (a
// usage error when one is missing, given twice, or is no depth of the
// packing), the width in whole groups of the packing, the stride at least
// a row (pxlraw_rowBytes), and frames and outputs (of up to 8 bytes a
// pixel) below 2^31 bytes.
RawGeometry describeRawFrame(const RawFormat& format, const RawSourceChoice& choice,
                             std::int32_t width, std::int32_t height,
                             std::optional<std::int32_t> stride);

}  // namespace pxlconvert
