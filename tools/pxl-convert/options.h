// The command line of pxl-convert, parsed but not yet checked for how the
// options combine (main.cpp and demo.cpp do that).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "formats.h"
#include "output_files.h"
#include "raw_formats.h"

namespace pxlconvert {

// --curve: PXLRAW_CURVE_LINEAR, _SRGB or _GAMMA with its exponent.
struct Curve {
  std::int32_t curve = 0;  // PXLRAW_CURVE_LINEAR
  double gamma = 2.2;
};

struct Options {
  bool help = false;
  bool version = false;
  std::optional<std::string> in;
  std::optional<std::string> out;
  std::optional<std::string> saveInput;
  std::optional<std::string> demoDir;
  std::optional<Format> format;
  std::optional<RawFormat> rawFormat;  // --format naming a raw format
  std::optional<Output> to;
  std::optional<std::int32_t> width;
  std::optional<std::int32_t> height;
  std::optional<std::int32_t> stride;
  std::optional<std::int32_t> pattern;  // 0 to 3, or kMonochrome
  // Raw formats: the source and its processing.
  std::optional<std::int32_t> packing;  // PXLRAW_PACKING_
  std::optional<std::int32_t> bits;
  std::optional<std::array<std::int32_t, 4>> blackLevels;  // per 2x2 site
  std::optional<std::int32_t> whiteLevel;
  std::optional<std::int32_t> depth;    // 8 or 16
  std::optional<std::int32_t> scale16;  // PXLRAW_SCALE_
  std::optional<std::array<double, 3>> weights;
  std::optional<std::array<double, 3>> gains;
  bool greyWorld = false;  // --gains grey-world: gains estimated per frame
  // Raw mosaics' colour processing, and --develop's defaults for it.
  bool develop = false;
  std::optional<std::int32_t> demosaic;  // PXLRAW_DEMOSAIC_
  std::optional<std::array<double, 9>> matrix;
  std::optional<Curve> curve;
  std::optional<std::int32_t> chunkRows;
  std::optional<std::int32_t> arrivingRows;
  std::optional<std::int32_t> threads;
  // Frame sequences: --frames N (kAllFrames for "all"), --skip N.
  std::optional<std::int32_t> frames;
  std::optional<std::int32_t> skip;
  std::optional<RawLayout> rawOut;
  bool quiet = false;
  bool raw = false;
  bool time = false;
  bool portable = false;
};

// --frames all.
inline constexpr std::int32_t kAllFrames = std::numeric_limits<std::int32_t>::max();

// Accepts "--name value" and "--name=value"; "-h" is "--help", "-o" is
// "--out". Throws a
// usage error for an unknown or repeated option, a missing or malformed
// value, or a stray argument.
Options parseArguments(int argc, const char* const* argv);

const char* helpText();

// "pxl-convert 1.0.0" and the pxl library's version, one a line.
std::string versionText();

// The conversion settings of the command line (weights, gains, chunk and
// arriving rows, threads), defaults where an option is absent. Throws a
// usage error for counts below their minimum and --threads with a mode
// that runs on one thread.
Settings settingsFrom(const Options& options);

}  // namespace pxlconvert
