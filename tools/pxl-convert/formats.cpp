/*
 * Holds the tables of formats, outputs, pattern names and conversions, and runs a conversion from
 * them. describeFrame turns a size into a checked FrameGeometry, on whose limits the runners'
 * 32-bit arguments rely. A table row names its runner; runConversion allocates the output, wraps
 * frame, settings and output in a Job and calls that runner, which passes them to the library and
 * turns a bad status into a ToolError. Timing repeats the same call on the same buffer. Thread
 * counting uses shared state: startThreadReport has to run before the conversions and
 * printThreadReport after them.
 */
#include "formats.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <set>

#include "error.h"
#include "pxl/geometry.h"
#include "pxl/pxl.h"
#include "pxl/pxlrt.h"
#include "pxl/thread_pool.hpp"

namespace pxlconvert {
namespace {

// ---- Formats, outputs and pattern names -------------------------------

constexpr std::array<FormatInfo, 5> kFormats{{
    {Format::uyvy, "uyvy", "UYVY 4:2:2 (U Y0 V Y1)", PXL_FORMAT_UYVY, 2, "UYVY"},
    {Format::uyyvyy, "uyyvyy", "UYYVYY 4:1:1 (U Y0 Y1 V Y2 Y3)", PXL_FORMAT_UYYVYY, 4, "UYYVYY"},
    {Format::uyv, "uyv", "UYV 4:4:4 (U Y V)", PXL_FORMAT_UYV, 1, "UYV"},
    {Format::rgb24, "rgb24", "interleaved 24-bit RGB (R G B)", PXL_FORMAT_RGB24, 1, "RGB"},
    {Format::bayer, "bayer", "8-bit Bayer mosaic", PXL_FORMAT_BAYER8, 1, ""},
}};

// infoOf uses the enumerator's value as index, so the rows have to stay in the order of Output.
// The last number is the bytes per pixel over all planes together: three planes of one byte count
// 3, one 16-bit pel counts 2.
constexpr std::array<OutputInfo, 6> kOutputs{{
    {Output::grey, "grey", "8-bit greyscale", 1},
    {Output::rgb, "rgb", "planar red, green, blue", 3},
    {Output::rgb565, "rgb565", "packed 16-bit 5-6-5 pels", 2},
    {Output::rgb32, "rgb32", "packed 32-bit pels (bytes B G R 0)", 4},
    {Output::rgbi, "rgbi", "white-balanced red, green, blue and intensity planes", 4},
    {Output::samples, "samples", "a raw source's samples after its levels, not demosaiced", 2},
}};

// The position is the pattern type that the library takes, so reordering the names would change
// what patternNamed returns.
constexpr std::array<const char*, kPatternTypes> kPatternNames{"grbg", "rggb", "bggr", "gbrg"};

// Item has to be named by the caller, because it cannot be deduced from an array that still has to
// be converted to a span.
template <typename Item>
std::vector<std::string> namesOf(std::span<const Item> items, auto&& nameOf) {
  std::vector<std::string> names;
  for (const Item& item : items) names.push_back(nameOf(item));
  return names;
}

// ---- Frames -----------------------------------------------------------

// Every byte offset the library forms within a frame or an output plane
// stays below 2^31; outputs of up to four bytes per pixel too.
constexpr std::int64_t kMaxBytes = std::numeric_limits<std::int32_t>::max();
// Limits a frame to 2147483647 / 4 = 536870911 pixels, whichever output is asked for later. A
// frame of 32768x16384 has one pixel more and is refused.
constexpr std::int64_t kMaxOutputBytesPerPixel = 4;

// ---- Statuses ---------------------------------------------------------

// What a status means, in words, for the statuses a conversion can end
// with; its name comes from the library (pxl_statusName).
const char* meaningOf(std::uint32_t status) {
  switch (status) {
    case statusOk: return "success";
    case errBadWidth: return "width below 1";
    case errBadHeight: return "height below 1";
    case errBadStride: return "a row stride is shorter than a row";
    case errNegativeWeight: return "a greyscale weight is negative or not a number";
    case errWeightSum: return "the three greyscale weights do not sum to 1 within 1e-6";
    case errBadPatternType: return "the Bayer pattern type is not 0 to 3";
    case errIntensityWeightSum:
      return "the three intensity weights differ from 1 by more than 0.01";
    case errRowNotReached: return "a partial-processing update checked a row not yet converted";
    case errNotAccelerated: return "an accelerated path declined the call";
    case static_cast<std::uint32_t>(RT_ERR_INVALID_ARGUMENT):
      return "the support runtime was given a negative count";
    case static_cast<std::uint32_t>(RT_ERR_OUT_OF_MEMORY):
      return "the support runtime ran out of memory";
    case static_cast<std::uint32_t>(RT_ERR_INVALID_OBJECT):
      return "the support runtime was given an invalid byte vector";
    // Null tells describeStatus to leave the explanation out and show only name and number.
    default: return nullptr;
  }
}

}  // namespace

std::string describeStatus(std::uint32_t status) {
  char buffer[PXL_STATUS_NAME_SIZE];
  // The library returns either a fixed name or a text it has put into buffer; comparing the
  // pointers below tells which. The result is copied into text at once, as buffer ends with this
  // function.
  const char* name = pxl_statusName(status, buffer, sizeof buffer);
  std::string text = name;
  if (name != buffer) {  // a name of its own, without the number
    char code[16];
    std::snprintf(code, sizeof code, " (0x%08X)", static_cast<unsigned>(status));
    text += code;
  }
  if (const char* meaning = meaningOf(status)) text += std::string(": ") + meaning;
  return text;
}

namespace {

// Throws "<export> failed with <status>" unless `status` is statusOk.
void checkStatus(std::uint32_t status, const char* exportName) {
  if (status != statusOk)
    throw ToolError(std::string(exportName) + " failed with " + describeStatus(status));
}

// ---- Runners ----------------------------------------------------------
//
// The library's `width` is the packed row length: bytes for YUV and RGB24,
// pixels for Bayer, where the two agree. Each runner of a whole frame calls
// the export through the band layer (pxl/bands.hpp) with the settings'
// threads: with one thread that is one call of the export itself.

using Parallelism = pxl::bands::Parallelism;
using ToGrey = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                 std::uint8_t*, std::int32_t, const Parallelism&);
using ToWeightedGrey = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*,
                                         std::int32_t, double, double, double, std::uint8_t*,
                                         std::int32_t, const Parallelism&);
using ToPlanes = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                   std::uint8_t*, std::uint8_t*, std::uint8_t*, std::int32_t,
                                   const Parallelism&);

// The export is a template argument, so each instantiation is a plain function that fits Runner
// and can stand in the constexpr table. The first argument is the row length in bytes, 2560 for
// 1280 UYVY pixels, while the output stride is the width, since a Job's planes have no padding.
template <ToGrey convert>
void toGrey(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(convert(g.rowBytes, g.height, job.frame.data, g.stride, job.out, g.width,
                      job.settings.parallelism()),
              job.exportName);
}

// Also serves the untyped Bayer greyscale export, for which rowBytes and width are the same
// number.
template <ToWeightedGrey convert>
void toWeightedGrey(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& w = job.settings.weights;
  checkStatus(convert(g.rowBytes, g.height, job.frame.data, g.stride, w[0], w[1], w[2], job.out,
                      g.width, job.settings.parallelism()),
              job.exportName);
}

// The planes lie one after another in job.out, each as long as the frame has pixels, and share one
// stride.
template <ToPlanes convert>
void toPlanes(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(convert(g.rowBytes, g.height, job.frame.data, g.stride, job.plane(0), job.plane(1),
                      job.plane(2), g.width, job.settings.parallelism()),
              job.exportName);
}

// Written out instead of using toWeightedGrey because the typed export takes the pattern type
// between the stride and the weights.
void bayerGreyTyped(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& w = job.settings.weights;
  checkStatus(pxl::bands::convertBayer8ToGreyscaleTyped(
                  g.width, g.height, job.frame.data, g.stride, g.patternType, w[0], w[1], w[2],
                  job.out, g.width, job.settings.parallelism()),
              job.exportName);
}

void bayerRgbTyped(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(pxl::bands::convertBayer8ToRGBTyped(g.width, g.height, job.frame.data, g.stride,
                                                  g.patternType, job.plane(0), job.plane(1),
                                                  job.plane(2), g.width,
                                                  job.settings.parallelism()),
              job.exportName);
}

// The packed exports write pels of 16 or 32 bits; dstStride counts pels.
template <typename Pel,
          std::uint32_t (*convert)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                   std::int32_t, Pel*, std::int32_t, const Parallelism&)>
void bayerPacked(const Job& job) {
  // The cast needs job.out to be aligned for Pel. It is, as runConversion passes the start of a
  // malloc block; an offset into the block might not be.
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(convert(g.width, g.height, job.frame.data, g.stride, g.patternType,
                      reinterpret_cast<Pel*>(job.out), g.width, job.settings.parallelism()),
              job.exportName);
}

// White-balanced Bayer to red, green, blue and intensity planes: in one
// call, by chunks of rows, and through partial processing while the frame
// arrives. The three ways give the same planes.

template <bool typed>
void whiteBalancedWhole(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& k = job.settings.gains;
  const auto& w = job.settings.weights;
  std::uint32_t status;
  // The two exports differ only in the pattern type argument. In both, the gains come before the
  // weights, each in the order red, green, blue, and the fourth plane is the intensity; swapping
  // the two triples would still compile.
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
void whiteBalancedByChunks(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& k = job.settings.gains;
  const auto& w = job.settings.weights;
  std::int32_t rows = job.settings.chunkRows;
  // With an even count each band starts at an even row and so has the same pattern as the whole
  // frame. A setting of 45 becomes 46: a frame of 720 rows gives 15 bands of 46 and a last one of
  // 30.
  if (!typed) rows += rows & 1;
  // The step is capped at the rows that are left, so top ends exactly at the height and cannot
  // overflow when the chunk is larger than the frame.
  for (std::int32_t top = 0; top < g.height; top += std::min(rows, g.height - top)) {
    const std::int32_t n = std::min(rows, g.height - top);
    // Row addresses in 64-bit arithmetic.
    const std::uint8_t* src = job.frame.data + static_cast<std::int64_t>(top) * g.stride;
    // A null neighbour tells the export that the band touches the top or the bottom of the image.
    // Passing null between two bands would treat the seam as an image edge.
    const std::uint8_t* above = top > 0 ? src - g.stride : nullptr;
    const std::uint8_t* below =
        top + n < g.height ? src + static_cast<std::int64_t>(n) * g.stride : nullptr;
    // Output planes are packed, so the offset counts widths; the source offset above counts
    // strides, which may include padding.
    const std::int64_t offset = static_cast<std::int64_t>(top) * g.width;
    std::uint8_t* r = job.plane(0) + offset;
    std::uint8_t* gr = job.plane(1) + offset;
    std::uint8_t* b = job.plane(2) + offset;
    std::uint8_t* i = job.plane(3) + offset;
    std::uint32_t status;
    // A band from row 45 of an rggb mosaic begins with a green and blue row, so taken by itself it
    // is a gbrg mosaic; one from row 90 is rggb again.
    if constexpr (typed)
      status = pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
          g.width, n, src, above, below, g.stride, pxl_patternTypeOfRow(g.patternType, top), k[0],
          k[1], k[2], w[0], w[1], w[2], r, gr, b, i, g.width);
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
void whiteBalancedWhileArriving(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& k = job.settings.gains;
  const auto& w = job.settings.weights;
  // Carries the conversion from the init call through all updates, so one object has to serve them
  // all and outlive the loop.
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
  // The names are spelled out here because job.exportName joins the init and update exports, and a
  // message should name the one that failed.
  checkStatus(status, typed ? "pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing"
                            : "pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing");
  // 64-bit like present, which can pass the 32-bit range in its last step when arrivingRows is
  // large.
  const std::int64_t lastRowOfFrame = g.height - 1;
  // The whole frame is already in memory; only the reported row moves. For 50 rows and steps of 16
  // the updates report rows 15, 31, 47 and 49, the last cut from 63 to the end of the frame.
  for (std::int64_t present = job.settings.arrivingRows;; present += job.settings.arrivingRows) {
    const std::int64_t lastRow = std::min(present - 1, lastRowOfFrame);
    const bool final = lastRow == lastRowOfFrame;
    checkStatus(pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(
                    static_cast<std::int32_t>(lastRow), final ? 1 : 0, 0, &state),
                "pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing");
    // The only regular way out of the loop, so arrivingRows has to be at least 1; with 0 the
    // reported row would stay at -1.
    if (final) break;
  }
}

// ---- The table --------------------------------------------------------
//
// Every export of the library, once: the untyped Bayer exports share their
// signatures with the YUV family's. Partial processing is one row for its
// init and update exports together.

using F = Format;
using O = Output;
using M = Mode;
// The types that the untyped exports assume come from the library's own constants, one for each of
// the two families, so the table follows the library.
constexpr std::int32_t kUntypedBayerType = PXL_BAYER_UNTYPED_PATTERN;
constexpr std::int32_t kWb = PXL_WHITEBALANCE_UNTYPED_PATTERN;

// findConversion returns the first match, so there should be only one kTyped row for a format,
// output and mode. Formats without a mosaic carry kTyped too, which keeps them from being taken
// for untyped exports. Output::samples has no row, so a search for it gives null.
constexpr std::array<Conversion, 20> kConversions{{
    // format   output     mode      pattern  weights gains  export, runner
    {F::uyvy, O::grey, M::whole, kTyped, false, false, "pxl_convertUYVYToGreyscale",
     toGrey<pxl::bands::convertUYVYToGreyscale>},
    {F::uyyvyy, O::grey, M::whole, kTyped, false, false, "pxl_convertUYYVYYToGreyscale",
     toGrey<pxl::bands::convertUYYVYYToGreyscale>},
    {F::uyv, O::grey, M::whole, kTyped, false, false, "pxl_convertUYVToGreyscale",
     toGrey<pxl::bands::convertUYVToGreyscale>},
    {F::rgb24, O::grey, M::whole, kTyped, true, false, "pxl_convertRGB24ToGreyscale",
     toWeightedGrey<pxl::bands::convertRGB24ToGreyscale>},
    {F::uyvy, O::rgb, M::whole, kTyped, false, false, "pxl_convertUYVYToRGB",
     toPlanes<pxl::bands::convertUYVYToRGB>},
    {F::uyyvyy, O::rgb, M::whole, kTyped, false, false, "pxl_convertUYYVYYToRGB",
     toPlanes<pxl::bands::convertUYYVYYToRGB>},
    {F::uyv, O::rgb, M::whole, kTyped, false, false, "pxl_convertUYVToRGB",
     toPlanes<pxl::bands::convertUYVToRGB>},
    {F::rgb24, O::rgb, M::whole, kTyped, false, false, "pxl_convertRGB24ToRGB",
     toPlanes<pxl::bands::convertRGB24ToRGB>},
    {F::bayer, O::grey, M::whole, kTyped, true, false, "pxl_convertBayer8ToGreyscaleTyped",
     bayerGreyTyped},
    {F::bayer, O::grey, M::whole, kUntypedBayerType, true, false, "pxl_convertBayer8ToGreyscale",
     toWeightedGrey<pxl::bands::convertBayer8ToGreyscale>},
    {F::bayer, O::rgb, M::whole, kTyped, false, false, "pxl_convertBayer8ToRGBTyped",
     bayerRgbTyped},
    {F::bayer, O::rgb, M::whole, kUntypedBayerType, false, false, "pxl_convertBayer8ToRGB",
     toPlanes<pxl::bands::convertBayer8ToRGB>},
    {F::bayer, O::rgb565, M::whole, kTyped, false, false, "pxl_convertBayer8ToPacked16Typed",
     bayerPacked<std::uint16_t, pxl::bands::convertBayer8ToPacked16Typed>},
    {F::bayer, O::rgb32, M::whole, kTyped, false, false, "pxl_convertBayer8ToPacked32Typed",
     bayerPacked<std::uint32_t, pxl::bands::convertBayer8ToPacked32Typed>},
    {F::bayer, O::rgbi, M::whole, kTyped, true, true, "pxl_convertBayer8ToWhiteBalancedRGBITyped",
     whiteBalancedWhole<true>},
    {F::bayer, O::rgbi, M::whole, kWb, true, true, "pxl_convertBayer8ToWhiteBalancedRGBI",
     whiteBalancedWhole<false>},
    {F::bayer, O::rgbi, M::chunks, kTyped, true, true,
     "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk", whiteBalancedByChunks<true>},
    {F::bayer, O::rgbi, M::chunks, kWb, true, true, "pxl_convertBayer8ToWhiteBalancedRGBIChunk",
     whiteBalancedByChunks<false>},
    {F::bayer, O::rgbi, M::arriving, kTyped, true, true,
     "pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing + "
     "pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing",
     whiteBalancedWhileArriving<true>},
    {F::bayer, O::rgbi, M::arriving, kWb, true, true,
     "pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing + "
     "pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing",
     whiteBalancedWhileArriving<false>},
}};

// ---- Running ----------------------------------------------------------

struct Timing {
  // Duration of one run, not of all runs together.
  double medianSeconds = 0;
  int runs = 0;
};

// Runs `work` at least 5 times and until 0.2 s have passed (at most 1000
// times) and returns the median duration. The caller runs it once before,
// so caches and pages are warm.
Timing timeRuns(auto&& work) {
  using Clock = std::chrono::steady_clock;
  constexpr std::size_t kMinRuns = 5;
  constexpr std::size_t kMaxRuns = 1000;
  constexpr std::chrono::milliseconds kMinTotal{200};

  std::vector<double> seconds;
  const Clock::time_point start = Clock::now();
  // Work of 100 ms runs 5 times, as the minimum count outlasts the 0.2 s; work of 1 ms runs about
  // 200 times; work of 10 microseconds stops at 1000 runs after about 10 ms.
  while (seconds.size() < kMinRuns ||
         (Clock::now() - start < kMinTotal && seconds.size() < kMaxRuns)) {
    const Clock::time_point before = Clock::now();
    work();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - before).count());
  }
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  // An even count has two middle values, which are averaged: for 6 runs those at index 2 and 3. At
  // least 5 runs are present, so the index below the middle is valid.
  const double median = n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  return {median, static_cast<int>(n)};
}

// "<what>: median 1.234 ms of 15 runs, 746.9 MP/s".
std::string describeTiming(const std::string& what, const Timing& timing, std::int64_t pixels) {
  char text[128];
  // A median of zero, possible with a coarse clock, gives a rate of 0 instead of a division by
  // zero. 921600 pixels in 2 ms are 460.8 MP/s.
  const double megapixelsPerSecond =
      timing.medianSeconds > 0 ? static_cast<double>(pixels) / timing.medianSeconds / 1e6 : 0;
  std::snprintf(text, sizeof text, ": median %.3f ms of %d runs, %.1f MP/s",
                timing.medianSeconds * 1e3, timing.runs, megapixelsPerSecond);
  // Only the numbers go through the fixed buffer; the label can be of any length and is joined as
  // a string.
  return what + text;
}

}  // namespace

// ---- Formats, outputs and pattern names -------------------------------

const FormatInfo& infoOf(Format format) { return kFormats[static_cast<std::size_t>(format)]; }
const OutputInfo& infoOf(Output output) { return kOutputs[static_cast<std::size_t>(output)]; }
std::span<const FormatInfo> allFormats() { return kFormats; }

// The match is exact, including case. An unknown name gives nullopt and leaves the error message
// to the caller.
std::optional<Format> formatNamed(std::string_view name) {
  for (const FormatInfo& f : kFormats)
    if (name == f.name) return f.format;
  return std::nullopt;
}

std::optional<Output> outputNamed(std::string_view name) {
  for (const OutputInfo& o : kOutputs)
    if (name == o.name) return o.output;
  return std::nullopt;
}

// There is no range check, so patternType has to be 0 to 3; kTyped must not be passed.
const char* patternName(std::int32_t patternType) {
  return kPatternNames[static_cast<std::size_t>(patternType)];
}

// The inverse of patternName: bggr gives 2.
std::optional<std::int32_t> patternNamed(std::string_view name) {
  for (std::int32_t t = 0; t < kPatternTypes; ++t)
    if (name == kPatternNames[static_cast<std::size_t>(t)]) return t;
  return std::nullopt;
}

std::string nameList(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is joined with "or", earlier ones with a comma: three names read "a, b or c".
    // One name stands alone, and an empty list gives an empty text.
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

// Built from the table, so a new row shows up in the text without a change here.
std::string formatNameList() {
  return nameList(namesOf<FormatInfo>(kFormats, [](const FormatInfo& f) { return f.name; }));
}

std::string outputNameList() {
  return nameList(namesOf<OutputInfo>(kOutputs, [](const OutputInfo& o) { return o.name; }));
}

std::string patternNameList() {
  return nameList(namesOf<const char*>(kPatternNames, [](const char* name) { return name; }));
}

// ---- Frames -----------------------------------------------------------

Buffer::Buffer(std::size_t size)
    : bytes_(static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size))), size_(size) {
  // The constructor asks malloc for one byte when size is 0, since malloc(0) may return null; a
  // null pointer therefore means that memory ran out.
  if (!bytes_) throw ToolError("out of memory for " + std::to_string(size) + " bytes");
  std::memset(bytes_.get(), 0, size_);
}

void Buffer::resize(std::size_t size) {
  // When realloc fails, the old block is still valid and still owned by bytes_, so the throw below
  // leaves the Buffer as it was.
  auto* bytes = static_cast<std::uint8_t*>(std::realloc(bytes_.get(), size == 0 ? 1 : size));
  if (bytes == nullptr) throw ToolError("out of memory for " + std::to_string(size) + " bytes");
  (void)bytes_.release();
  // The old pointer had to be released first: realloc has already disposed of that block, and
  // reset would free it a second time.
  bytes_.reset(bytes);
  // Clears only the added tail: growing from 100 to 150 bytes zeroes bytes 100 to 149 and keeps
  // the rest. Shrinking clears nothing.
  if (size > size_) std::memset(bytes + size_, 0, size - size_);
  size_ = size;
}

std::string FrameGeometry::describe() const {
  // A geometry with its own name shows that name and no pattern. Otherwise the text reads like
  // "1280x720 bayer rggb, stride 1280".
  std::string text = std::to_string(width) + "x" + std::to_string(height) + " " +
                     (name.empty() ? infoOf(format).name : name);
  if (format == Format::bayer && name.empty()) text += std::string(" ") + patternName(patternType);
  return text + ", stride " + std::to_string(stride);
}

FrameGeometry describeFrame(Format format, std::int32_t width, std::int32_t height,
                            std::optional<std::int32_t> stride, std::int32_t patternType) {
  const FormatInfo& info = infoOf(format);
  // The checks build on each other: the width is known to be positive before it is divided into
  // groups and before the library computes a row length from it.
  if (width < 1) throw usageError("--width must be at least 1, not " + std::to_string(width));
  if (height < 1) throw usageError("--height must be at least 1, not " + std::to_string(height));
  // A width of 1282 is refused for uyyvyy, whose groups have 4 pixels, but fits uyvy with its
  // groups of 2.
  if (width % info.groupPixels != 0)
    throw usageError("--width " + std::to_string(width) + " is not a multiple of " +
                     std::to_string(info.groupPixels) + " pixels, as " + info.name +
                     " rows are made of groups of " + std::to_string(info.groupPixels) + " pixels");
  const std::int64_t rowBytes = pxl_rowBytes(info.libraryFormat, width);
  // Makes the narrowing to 32 bits below lossless. RGB24 rows reach the limit at 715827882 pixels,
  // which take 2147483646 bytes; one pixel more is refused.
  if (rowBytes > kMaxBytes)
    throw usageError("--width " + std::to_string(width) + " gives rows of " +
                     std::to_string(rowBytes) + " bytes, more than " + std::to_string(kMaxBytes));
  // A stride equal to the row length means no padding, and a longer one is allowed.
  if (stride && *stride < rowBytes)
    throw usageError("--stride " + std::to_string(*stride) + " is shorter than a row of " +
                     std::to_string(width) + " " + info.name + " pixels (" +
                     std::to_string(rowBytes) + " bytes)");

  FrameGeometry g;
  g.format = format;
  g.width = width;
  g.height = height;
  g.rowBytes = static_cast<std::int32_t>(rowBytes);
  g.stride = stride.value_or(g.rowBytes);
  g.patternType = patternType;
  // Checked once g is filled, because the byte count, the pixel count and the text of the message
  // all come from its methods. The pixel limit is separate, as an output can need more bytes than
  // its frame.
  if (g.frameBytes() > kMaxBytes || g.pixels() > kMaxBytes / kMaxOutputBytesPerPixel)
    throw usageError("a " + g.describe() +
                     " frame is too large: frames and outputs must stay below " +
                     std::to_string(kMaxBytes) + " bytes");
  return g;
}

// ---- Conversions ------------------------------------------------------

std::size_t outputBytes(Output output, const FrameGeometry& geometry) {
  // Covers all planes without row padding: rgbi for 1280x720 takes 921600 * 4 = 3686400 bytes.
  return static_cast<std::size_t>(geometry.pixels()) *
         static_cast<std::size_t>(infoOf(output).bytesPerPixel);
}

std::span<const Conversion> allConversions() { return kConversions; }

// Passes over the untyped Bayer exports, which can be reached only through allConversions. The
// pointer refers to the static table, so it stays valid and must not be freed.
const Conversion* findConversion(Format format, Output output, Mode mode) {
  for (const Conversion& c : kConversions)
    if (c.format == format && c.output == output && c.mode == mode &&
        (c.fixedPatternType == kTyped || format != Format::bayer))
      return &c;
  return nullptr;
}

// ---- Threads ----------------------------------------------------------

namespace {

// The kernel's ids of the threads that ran bands, when counted.
std::atomic<bool> countingThreads{false};
// Guards bandThreads, into which several pool threads insert at the same time.
std::mutex bandThreadsMutex;
std::set<long> bandThreads;

// Runs on the thread that is about to do a band. A thread that does several bands is counted once,
// because the set drops repeated ids.
void noteBandThread() {
  const long id = ::syscall(SYS_gettid);
  const std::lock_guard<std::mutex> lock(bandThreadsMutex);
  bandThreads.insert(id);
}

// The threads of this process now: the entries of /proc/self/task.
std::size_t processThreads() {
  // With the error code overloads a failure ends the loop instead of throwing. The count reached
  // so far is returned, which is 0 when the directory cannot be opened.
  std::error_code error;
  std::size_t n = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error))
    ++n;
  return n;
}

}  // namespace

pxl::bands::Parallelism Settings::parallelism() const {
  // One thread needs no pool. This return also comes before the counting below, so such runs add
  // nothing to the thread report.
  if (threads == 1) return pxl::bands::Parallelism(1, 1);
  pxl::bands::Parallelism parallelism = pxl::bands::onProcessPool(threads);
  // Wraps the pool's executor so that each task first records its thread. The capture copies the
  // old executor before the assignment replaces it, so the wrapper does not call itself. task is
  // held by reference, which requires run to finish every task before it returns.
  if (countingThreads.load(std::memory_order_relaxed))
    parallelism.executor = [run = parallelism.executor](std::size_t count,
                                                         const pxl::bands::Task& task) {
      run(count, [&task](std::size_t k) {
        noteBandThread();
        task(k);
      });
    };
  return parallelism;
}

void startThreadReport() {
  // The presence of the variable decides, whatever its value. Bands that ran before this call are
  // not counted.
  if (std::getenv("PXL_CONVERT_DEBUG_THREADS") != nullptr) countingThreads.store(true);
}

void printThreadReport() {
  // Reads bandThreads without taking the mutex, so the conversions have to be finished by now.
  if (!countingThreads.load()) return;
  std::fprintf(stderr, "pxl-convert: threads: %zu ran bands, %zu in the process\n",
               bandThreads.size(), processThreads());
}

std::string describeRun(Mode mode, const Settings& settings) {
  switch (mode) {
    case Mode::chunks: return "chunks of " + std::to_string(settings.chunkRows) + " rows";
    case Mode::arriving:
      return "partial processing, " + std::to_string(settings.arrivingRows) + " rows at a time";
    case Mode::whole: break;
  }
  // Only the whole mode gets here; the other modes have returned from the switch and do not
  // mention threads.
  if (settings.threads == 1) return "one call";
  // At most the threads asked for, as far as the pool could start them.
  const unsigned asked = settings.threads == 0 ? pxl::availableProcessors() : settings.threads;
  // The pool can be smaller than the request or larger than it: asking for 8 gives 6 with a pool
  // of 6, and 8 with a pool of 16.
  const unsigned threads = std::min(asked, pxl::processPool(settings.threads).threads());
  return "the band layer on " + std::to_string(threads) + " threads";
}

// Returns the output of the conversion; a failing status leaves as a ToolError from the runner,
// and the buffer is freed on the way.
Buffer runConversion(const Conversion& conversion, const Frame& frame, const Settings& settings,
                     RunOptions options) {
  Buffer out(outputBytes(conversion.output, frame.geometry));
  // The job only refers to frame, settings and out, so it must not be kept beyond this function.
  const Job job{frame, settings, out.data(), conversion.exportName};
  // Named so that it lasts to the end of the function and covers the timed runs as well as the
  // first one.
  const PortablePaths portable(options.portable);
  // This run makes the result and also serves as the warm-up that timeRuns expects.
  conversion.run(job);
  if (options.time) {
    const std::string label = std::string(conversion.exportName) + ", " +
                              describeRun(conversion.mode, settings) + " (" +
                              frame.geometry.describe() +
                              (options.portable ? ", portable paths" : "") + ")";
    // The timed runs write into the same buffer again with the same input, so the output returned
    // is unchanged.
    timeAndReport(label, frame.geometry.pixels(), options.timingToStandardError,
                  [&] { conversion.run(job); });
  }
  return out;
}

void timeAndReport(const std::string& label, std::int64_t pixels, bool toStandardError,
                   const std::function<void()>& work) {
  const Timing timing = timeRuns(work);
  std::FILE* stream = toStandardError ? stderr : stdout;
  std::fprintf(stream, "%s\n", describeTiming(label, timing, pixels).c_str());
  // Flushed so that the line appears as soon as the timing ends, also when the stream is a file or
  // a pipe.
  std::fflush(stream);
}

}  // namespace pxlconvert
