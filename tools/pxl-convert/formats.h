// The raw frame formats the tool reads, the outputs it writes and the
// Bayer pattern names; the frame geometry a command line describes; and
// the table of conversions between them, each the library export that
// produces an output and how the tool calls it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pxl/bands.hpp"
#include "pxl/pxlrt.h"

namespace pxlconvert {

// ---- Formats, outputs and pattern names -------------------------------

enum class Format { uyvy, uyyvyy, uyv, rgb24, bayer };
// samples: a raw source's samples after its levels, not demosaiced.
enum class Output { grey, rgb, rgb565, rgb32, rgbi, samples };

struct FormatInfo {
  Format format;
  const char* name;
  const char* description;
  std::int32_t libraryFormat;  // PXL_FORMAT_*, for the row rules of pxl/geometry.h
  // A row is made of groups of `groupPixels` pixels; the tool takes whole
  // groups only. A row's bytes are the library's (pxl_rowBytes).
  std::int32_t groupPixels;
  // The bytes of a group in memory order, one letter each: Y a pixel's luma
  // (pixels in order), U and V the group's chroma; R G B for rgb24. Empty
  // for Bayer.
  const char* groupLayout;
};

struct OutputInfo {
  Output output;
  const char* name;
  const char* description;
  // Bytes per pixel of the library's output laid out with no row padding
  // (planes one after another).
  std::int32_t bytesPerPixel;
};

const FormatInfo& infoOf(Format format);
const OutputInfo& infoOf(Output output);
std::span<const FormatInfo> allFormats();

std::optional<Format> formatNamed(std::string_view name);
std::optional<Output> outputNamed(std::string_view name);

// Bayer pattern types 0 to 3 and their names: 0 grbg, 1 rggb, 2 bggr,
// 3 gbrg (the layout of the mosaic's first two rows).
inline constexpr std::int32_t kPatternTypes = 4;
const char* patternName(std::int32_t patternType);
std::optional<std::int32_t> patternNamed(std::string_view name);

// "a, b or c", for messages.
std::string nameList(const std::vector<std::string>& names);

// "uyvy, uyyvyy, uyv, rgb24 or bayer" and the like.
std::string formatNameList();
std::string outputNameList();
std::string patternNameList();

// ---- Frames -----------------------------------------------------------

// An exactly sized heap block for frames and conversion outputs. It holds
// no more bytes than asked for, so a read or write past the frame shows up
// under AddressSanitizer instead of landing in slack. The memory comes from
// malloc, so the library may store 16-bit and 32-bit pels into it; it is
// zeroed, so bytes nothing writes cannot leak garbage into a file.
class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(std::size_t size);

  std::uint8_t* data() noexcept { return bytes_.get(); }
  const std::uint8_t* data() const noexcept { return bytes_.get(); }
  std::size_t size() const noexcept { return size_; }

  // Makes the block `size` bytes long, keeping the bytes it holds up to
  // the shorter length and zeroing any new ones.
  void resize(std::size_t size);

 private:
  struct Free {
    void operator()(std::uint8_t* p) const noexcept { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> bytes_;
  std::size_t size_ = 0;
};

struct FrameGeometry {
  Format format = Format::bayer;
  std::int32_t width = 0;        // pixels
  std::int32_t height = 0;       // rows
  std::int32_t rowBytes = 0;     // bytes of one packed row: the library's `width` for YUV and RGB24
  std::int32_t stride = 0;       // bytes from one row to the next
  std::int32_t patternType = 0;  // Bayer only
  // The source format's name for messages when it is no Format (a raw
  // format: "bayer_rggb12p"); empty for a Format.
  std::string name;

  // Bytes from the first byte of row 0 to the last byte of the last row:
  // what a raw file must hold. The last row needs no padding.
  std::int64_t frameBytes() const {
    return static_cast<std::int64_t>(height - 1) * stride + rowBytes;
  }
  std::int64_t pixels() const { return static_cast<std::int64_t>(width) * height; }

  // "640x480 uyvy, stride 1280" for messages.
  std::string describe() const;
};

// Checks a frame description given on the command line and completes it
// (row length, default stride). Throws a usage error naming the problem:
// a width that is not a whole number of groups, a stride shorter than a row,
// a frame too large for 32-bit row offsets.
FrameGeometry describeFrame(Format format, std::int32_t width, std::int32_t height,
                            std::optional<std::int32_t> stride, std::int32_t patternType);

struct Frame {
  FrameGeometry geometry;
  const std::uint8_t* data = nullptr;  // geometry.frameBytes() bytes
};

// ---- Conversions ------------------------------------------------------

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
  // this thread, 0 one thread per processor this process may run on.
  unsigned threads = 1;

  // How a whole-frame runner calls the band layer: for one thread one band,
  // one call of the export; for more, the bands run on the program's one
  // pool (pxl::processPool), started by the first conversion that needs it,
  // at most `threads` of its threads at once, the caller's included. So a
  // run never has more than `threads` threads, and no call starts one.
  pxl::bands::Parallelism parallelism() const;
};

// With PXL_CONVERT_DEBUG_THREADS set in the environment, the tool counts
// the threads that run bands and prints, before it exits, one line on
// standard error: "pxl-convert: threads: <n> ran bands, <m> in the
// process". Nothing is counted otherwise.
void startThreadReport();
void printThreadReport();

// What runs a conversion in `mode` with `settings`, for --time: "one call",
// "the band layer on 8 threads" (the threads asked for, or fewer if the
// pool could not start them all), "chunks of 45 rows", "partial
// processing, 16 rows at a time".
std::string describeRun(Mode mode, const Settings& settings);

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

struct RunOptions {
  bool portable = false;  // veto the accelerated paths for the run
  bool time = false;      // time several more runs and print the median
  // Print the timing on standard error: standard output carries an output.
  bool timingToStandardError = false;
};

// "errWeightSum (0x80000B45): the three greyscale weights do not sum to 1
// within 1e-6"; a status outside the library's own set is named with its
// number ("support-runtime failure 0x80010002: ...").
std::string describeStatus(std::uint32_t status);

// --portable: the accelerated paths vetoed for the lifetime of the object,
// through the support runtime's optimisation-inhibit hook.
class PortablePaths {
 public:
  explicit PortablePaths(bool enable) : previous_(rt_optimizationInhibitedHook) {
    if (enable) rt_optimizationInhibitedHook = vetoEveryExport;
  }
  ~PortablePaths() { rt_optimizationInhibitedHook = previous_; }
  PortablePaths(const PortablePaths&) = delete;
  PortablePaths& operator=(const PortablePaths&) = delete;

 private:
  static std::int32_t vetoEveryExport(const char*) { return 1; }
  rt_OptimizationInhibitedHook previous_;
};

// Runs `work` at least 5 times and until 0.2 s have passed (at most 1000
// times; the caller runs it once before, so caches are warm) and prints
// "<label>: median 1.234 ms of 15 runs, 746.9 MP/s" on standard output, or
// standard error.
void timeAndReport(const std::string& label, std::int64_t pixels, bool toStandardError,
                   const std::function<void()>& work);

// Runs the conversion once into a new output buffer (laid out as described
// at Job) and returns it. With `portable`, the accelerated paths are vetoed
// for the run through the support runtime's optimisation-inhibit hook.
// With `time`, runs it again at least 5 times and until 0.2 s have passed
// (at most 1000 times) and prints "<export>, <what ran> (<frame>): median
// 1.234 ms of 15 runs, 746.9 MP/s" on standard output (or error), <what
// ran> as describeRun gives it. A failed call throws
// "<export> failed with <status name> (0x...): <meaning>".
Buffer runConversion(const Conversion& conversion, const Frame& frame, const Settings& settings,
                     RunOptions options);

}  // namespace pxlconvert
