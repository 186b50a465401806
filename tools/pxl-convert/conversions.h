// The table of conversions the tool offers: for each source format and
// output, the library export that produces it and how the tool calls it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats.h"
#include "frame.h"
#include "pxl/bands.hpp"

namespace pxlconvert {

// How the white-balanced conversion is run: in one call, by chunks of rows,
// or through partial processing while the frame arrives. Every other
// output has the whole mode only.
enum class Mode { whole, chunks, arriving };

struct Settings {
  std::array<double, 3> weights{0.299, 0.587, 0.114};  // red, green, blue
  std::array<double, 3> gains{1.0, 1.0, 1.0};          // red, green, blue
  std::int32_t chunkRows = 0;                          // Mode::chunks: rows per chunk, at least 2
  std::int32_t arrivingRows = 0;  // Mode::arriving: rows per update, at least 1
  // Mode::whole: threads of the band layer; 1 is one call of the export on
  // this thread, 0 one thread per hardware thread.
  unsigned threads = 1;

  pxl::bands::Parallelism parallelism() const { return pxl::bands::Parallelism(threads); }
};

// One run of a conversion. `out` receives the library's output for the
// whole frame with no row padding: planes one after another, each of
// width x height bytes, or width x height packed pels.
struct Job {
  const Frame& frame;
  const Settings& settings;
  std::uint8_t* out;
  const char* exportName;  // of the conversion, for messages

  std::uint8_t* plane(int index) const {
    return out +
           static_cast<std::size_t>(index) * static_cast<std::size_t>(frame.geometry.pixels());
  }
};

// A runner throws ToolError naming the export and its status when a call
// fails.
using Runner = void (*)(const Job& job);

// Marks an export that takes the frame's pattern type itself.
inline constexpr std::int32_t kTyped = -1;

struct Conversion {
  Format format;
  Output output;
  Mode mode;
  // kTyped, or the pattern type that an untyped export hands its typed twin
  // (the frame must be a mosaic of that type).
  std::int32_t fixedPatternType;
  bool takesWeights;
  bool takesGains;
  const char* exportName;  // the export (exports, for partial processing) called
  Runner run;
};

// Output bytes of a frame, laid out as described at Job.
std::size_t outputBytes(Output output, const FrameGeometry& geometry);

// Every conversion the tool is built with, typed and untyped.
std::span<const Conversion> allConversions();

// The conversion of `format` to `output` in `mode` through the export that
// takes an explicit pattern type (where there are two), or null.
const Conversion* findConversion(Format format, Output output, Mode mode);

// Throws ToolError "<export> failed with <status name>: <meaning>" unless
// `status` is statusOk.
void checkStatus(std::uint32_t status, const char* exportName);

// The conversion families, one table each.
std::span<const Conversion> yuvGreyscaleConversions();
std::span<const Conversion> yuvColourConversions();
std::span<const Conversion> bayerConversions();
std::span<const Conversion> whiteBalancedConversions();

}  // namespace pxlconvert
