/*
 * Builds the job that converts raw sensor frames through pxlraw. rawJob checks the command-line
 * options, chooses an output and its memory layout, fills the library's option record, and stores
 * all of it in a RawConverter. The job's callables hold copies of that converter: one converts a
 * frame, one writes the result as PNG, and one lists its planes for raw output. Conflicting
 * options are thus reported while the job is built, and library failures when a frame is
 * converted. In each mode the conversion calls fill one output buffer with unpadded rows.
 */
#include "raw_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "error.h"
#include "pxl/raw.h"
#include "pxl/raw_bands.hpp"
#include "white_balance.h"

namespace pxlconvert {
namespace {

// What pxlraw writes for one frame and how the tool hands it on.
struct RawTarget {
  // format, planes and pelBytes shape the buffer pxlraw fills; channels and depth describe it to
  // the PNG writer. They must agree with each other: 48-bit RGB is one plane of 6 bytes per pel, 3
  // channels of 16 bits.
  std::int32_t format = PXLRAW_FORMAT_GREY8;  // PXLRAW_FORMAT_
  int planes = 1;
  int pelBytes = 1;  // per pel of a plane
  int channels = 1;  // of a PNG picture: 1 grey, 3 RGB (interleaved)
  int depth = 8;     // bits per value
  // The buffer itself is never rearranged. {1, 2, 0} hands on the second plane, then the third,
  // then the first.
  std::array<int, 3> order{0, 1, 2};  // planes in the order --raw-out writes them
};

// The layouts --raw-out makes of raw formats: the output they come from,
// and what pxlraw writes for them.
struct RawLayoutTarget {
  RawLayout layout;
  Output output;
  RawTarget target;
};

// chooseTarget also searches this table to learn which output a layout implies, so a layout should
// have one row. Several layouts may share a library format, as bgr0 and bgra do.
const std::array<RawLayoutTarget, 10> kRawLayoutTargets{{
    {RawLayout::gbrp, Output::rgb, {PXLRAW_FORMAT_PLANES8, 3, 1, 1, 8, {1, 2, 0}}},
    {RawLayout::gray, Output::grey, {PXLRAW_FORMAT_GREY8, 1, 1, 1, 8, {0, 1, 2}}},
    {RawLayout::bgr0, Output::rgb, {PXLRAW_FORMAT_BGRA32, 1, 4, 3, 8, {0, 1, 2}}},
    {RawLayout::gbrp16le, Output::rgb, {PXLRAW_FORMAT_PLANES16, 3, 2, 1, 16, {1, 2, 0}}},
    {RawLayout::gray16le, Output::grey, {PXLRAW_FORMAT_GREY16, 1, 2, 1, 16, {0, 1, 2}}},
    {RawLayout::rgb24, Output::rgb, {PXLRAW_FORMAT_RGB24, 1, 3, 3, 8, {0, 1, 2}}},
    {RawLayout::bgr24, Output::rgb, {PXLRAW_FORMAT_BGR24, 1, 3, 3, 8, {0, 1, 2}}},
    {RawLayout::rgba, Output::rgb, {PXLRAW_FORMAT_RGBA32, 1, 4, 3, 8, {0, 1, 2}}},
    {RawLayout::bgra, Output::rgb, {PXLRAW_FORMAT_BGRA32, 1, 4, 3, 8, {0, 1, 2}}},
    {RawLayout::rgb48le, Output::rgb, {PXLRAW_FORMAT_RGB48, 1, 6, 3, 16, {0, 1, 2}}},
}};

// Kept out of the table because gray16le stands there for demosaiced grey; targetOfLayout picks
// this one when the output is samples.
constexpr RawTarget kSamples{PXLRAW_FORMAT_SAMPLES16, 1, 2, 1, 16, {0, 1, 2}};

// Returns the table's target for a layout, or throws if --to or --depth was given and contradicts
// it. `output` must already be resolved by chooseTarget.
RawTarget targetOfLayout(const Options& o, RawLayout layout, Output output) {
  for (const RawLayoutTarget& t : kRawLayoutTargets) {
    if (t.layout != layout) continue;
    // gray16le is also the samples, not demosaiced.
    if (layout == RawLayout::gray16le && output == Output::samples) return kSamples;
    // Only an explicit --to can disagree, because without one the output was taken from this same
    // table row. For example, rgb24 with --to grey is refused.
    if (o.to && *o.to != t.output)
      throw usageError(std::string("--raw-out ") + rawLayoutName(layout) +
                       " is not made from --to " + infoOf(output).name);
    if (o.depth && *o.depth != t.target.depth)
      throw usageError(std::string("--raw-out ") + rawLayoutName(layout) + " has " +
                       std::to_string(t.target.depth) + "-bit values, not --depth " +
                       std::to_string(*o.depth));
    return t.target;
  }
  // Reached when no table row has the layout.
  throw usageError(std::string("--raw-out ") + rawLayoutName(layout) +
                   " applies to the pxl formats only");
}

// The output and what pxlraw writes for it.
std::pair<Output, RawTarget> chooseTarget(const Options& o, const RawGeometry& g) {
  // An explicit --to wins, then the output implied by --raw-out, then grey for monochrome sources
  // and rgb for mosaics.
  std::optional<Output> asked = o.to;
  if (!asked && o.rawOut)
    for (const RawLayoutTarget& t : kRawLayoutTargets)
      if (t.layout == *o.rawOut) asked = t.output;
  const Output output = asked.value_or(g.monochrome() ? Output::grey : Output::rgb);
  if (output != Output::grey && output != Output::rgb && output != Output::samples)
    throw usageError("raw formats offer --to grey, rgb or samples, not " +
                     std::string(infoOf(output).name));
  // Tested after the output is resolved, so a colour layout from --raw-out is refused for
  // monochrome sources even without --to.
  if (output == Output::rgb && g.monochrome())
    throw usageError("--format " + g.frame.name + " is monochrome: --to grey or samples, not rgb");
  // A named layout fixes depth and interleaving by itself, so the choices below are made only
  // without one.
  if (o.rawOut) return {output, targetOfLayout(o, *o.rawOut, output)};

  if (output == Output::samples) {
    // An unset depth does not compare equal to 8, so leaving out --depth is accepted.
    if (o.depth == 8) throw usageError("--to samples are 16-bit values, not --depth 8");
    return {output, kSamples};
  }
  // Without --depth, pictures have 8 bits per value.
  const bool wide = o.depth.value_or(8) == 16;
  if (output == Output::grey)
    return {output, {wide ? PXLRAW_FORMAT_GREY16 : PXLRAW_FORMAT_GREY8, 1, wide ? 2 : 1, 1,
                     wide ? 16 : 8, {0, 1, 2}}};
  // rgb: planes for --raw (as the pxl formats' rgb), interleaved for PNG.
  if (o.raw)
    return {output, {wide ? PXLRAW_FORMAT_PLANES16 : PXLRAW_FORMAT_PLANES8, 3, wide ? 2 : 1, 1,
                     wide ? 16 : 8, {0, 1, 2}}};
  // One interleaved plane of 3 or 6 bytes per pel, the row form the PNG writers take.
  return {output, {wide ? PXLRAW_FORMAT_RGB48 : PXLRAW_FORMAT_RGB24, 1, wide ? 6 : 3, 3,
                   wide ? 16 : 8, {0, 1, 2}}};
}

// Gains are fixed point with 12 fractional bits in the library.
std::uint32_t gainOf(double gain) {
  constexpr double kMax = static_cast<double>(PXLRAW_GAIN_MAX) / PXLRAW_GAIN_ONE;
  // Written as a negated range test so that NaN, which fails each comparison, is refused too. In
  // range, a gain of 1.5 becomes 1.5 * 4096 = 6144.
  if (!(gain >= 0 && gain <= kMax))
    throw usageError("--gains of raw formats are 0 to " + std::to_string(static_cast<int>(kMax)) +
                     ", not " + std::to_string(gain));
  return static_cast<std::uint32_t>(std::lround(gain * PXLRAW_GAIN_ONE));
}

// Matrix coefficients are fixed point with 12 fractional bits:
// round(m * 4096), halves away from zero, for m of -32 to 32.
std::int32_t coefficientOf(double m) {
  constexpr double kMax = static_cast<double>(PXLRAW_MATRIX_MAX) / PXLRAW_MATRIX_ONE;
  // The negation refuses NaN here as well. Negative values are kept: -0.5 becomes -2048.
  if (!(std::fabs(m) <= kMax))
    throw usageError("--matrix coefficients are -32 to 32, not " + std::to_string(m));
  return static_cast<std::int32_t>(std::lround(m * PXLRAW_MATRIX_ONE));
}

// The colour options: what applies to the source and output, and
// --develop's defaults (gradient demosaic, sRGB curve).
void setColourOptions(const Options& o, const RawGeometry& g, Output output,
                      pxlraw_Options& options) {
  // Samples skip demosaicing and colour work, so options that shape a picture are refused, not
  // ignored.
  if (output == Output::samples) {
    for (const auto& [given, name] :
         {std::pair{o.develop, "--develop"}, {o.demosaic.has_value(), "--demosaic"},
          {o.matrix.has_value(), "--matrix"}, {o.curve.has_value(), "--curve"}})
      if (given)
        throw usageError(std::string(name) + " makes pictures: --to rgb or grey, not samples");
  }
  // These options need several colours to work on. --curve and --develop stay allowed, since a
  // tone curve also applies to grey.
  if (g.monochrome())
    for (const auto& [given, name] :
         {std::pair{o.greyWorld, "--gains grey-world"}, {o.demosaic.has_value(), "--demosaic"},
          {o.matrix.has_value(), "--matrix"}})
      if (given)
        throw usageError(std::string(name) + " applies to mosaics, not the monochrome --format " +
                         g.frame.name);
  // An explicit --demosaic overrides what --develop would choose; the curve below follows the same
  // rule.
  options.demosaic =
      o.demosaic.value_or(o.develop ? PXLRAW_DEMOSAIC_GRADIENT : PXLRAW_DEMOSAIC_BILINEAR);
  // Without --matrix the record keeps the matrix set by pxlraw_initOptions.
  if (o.matrix)
    for (std::size_t k = 0; k < 9; ++k) options.colourMatrix[k] = coefficientOf((*o.matrix)[k]);
  const Curve curve = o.curve.value_or(Curve{o.develop ? PXLRAW_CURVE_SRGB : PXLRAW_CURVE_LINEAR});
  options.curve = curve.curve;
  // gamma is set for the gamma curve only; for other curves the initial value stays.
  if (curve.curve == PXLRAW_CURVE_GAMMA) options.gamma = curve.gamma;
}

// Turns the parsed options into the library's record, throwing a usage error for combinations that
// make no sense. Level ranges are not checked here; the library reports those through its status.
pxlraw_Options optionsOf(const Options& o, const RawGeometry& g, Output output) {
  if (o.weights && (output != Output::grey || g.monochrome()))
    throw usageError("--weights applies to --to grey of a mosaic");
  pxlraw_Options options;
  // Must come before the assignments below. Fields whose option was not given keep the values it
  // sets.
  pxlraw_initOptions(&options, sizeof options);
  if (o.blackLevels)
    for (std::size_t k = 0; k < 4; ++k)
      options.blackLevel[k] = static_cast<std::uint32_t>((*o.blackLevels)[k]);
  if (o.whiteLevel) options.whiteLevel = static_cast<std::uint32_t>(*o.whiteLevel);
  if (o.gains)
    for (std::size_t k = 0; k < 3; ++k) options.gain[k] = gainOf((*o.gains)[k]);
  if (o.weights)
    for (std::size_t k = 0; k < 3; ++k) options.greyWeights[k] = (*o.weights)[k];
  options.scale16 = o.scale16.value_or(PXLRAW_SCALE_FULL);
  setColourOptions(o, g, output, options);
  return options;
}

// Returns null for a status that is not listed, which tells describeRawStatus to fall back to the
// general description.
const char* meaningOfRawStatus(std::uint32_t status) {
  switch (status) {
    case PXLRAW_ERR_BAD_RECORD: return "a record is missing or too short";
    case PXLRAW_ERR_BAD_PACKING: return "the packing is unknown";
    case PXLRAW_ERR_BAD_BITS: return "the bits are no depth of the packing";
    case PXLRAW_ERR_BAD_FORMAT: return "the output format is unknown, or colour for monochrome";
    case PXLRAW_ERR_BAD_LEVEL:
      return "a black level is not below 2^bits, or the white level is outside 1 to 2^bits - 1 "
             "(or no white is left above the black level)";
    case PXLRAW_ERR_BAD_GAIN: return "a gain is above 16";
    case PXLRAW_ERR_BAD_OPTION:
      return "an option (scale16, demosaic, matrix, curve) is outside its values";
    default: return nullptr;
  }
}

// How a frame is converted: in one call, or by the band layer on several
// threads (Mode::whole, Settings::threads), by chunks of rows in order, or
// as its rows arrive (each a pxlraw_convertRows call); the output is the
// same in every mode.
struct RawRun {
  Mode mode = Mode::whole;
  Settings settings;
  bool greyWorld = false;  // gains estimated from each frame
  bool portable = false;
};

// Holds copies of the geometry, options, target and run, so the job's callables can outlive the
// arguments of rawJob. For each frame, call optionsFor first and pass its result to convert, or to
// convertInto with a buffer that is already sized.
class RawConverter {
 public:
  RawConverter(const RawGeometry& geometry, const pxlraw_Options& options, const RawTarget& target,
               const RawRun& run)
      : geometry_(geometry), options_(options), target_(target), run_(run) {}

  // Widened to size_t before multiplying. A 640 x 480 plane of 6-byte pels takes 307200 * 6 =
  // 1843200 bytes.
  std::size_t planeBytes() const {
    return static_cast<std::size_t>(geometry_.frame.pixels()) *
           static_cast<std::size_t>(target_.pelBytes);
  }

  // The options of one frame: with --gains grey-world, its own gains.
  pxlraw_Options optionsFor(const Frame& frame) const {
    // Works on a copy, so the gains estimated for one frame do not carry over to the next.
    pxlraw_Options options = options_;
    if (run_.greyWorld) {
      std::array<std::uint32_t, 4> black{};
      // The colour sums are given the same black levels as the conversion, so that the estimate
      // and the result start from the same zero point.
      for (std::size_t k = 0; k < 4; ++k) black[k] = options.blackLevel[k];
      const std::array<std::uint32_t, 3> gains = greyWorldGains(colourSums(sourceOf(frame), black));
      for (std::size_t k = 0; k < 3; ++k) options.gain[k] = gains[k];
    }
    return options;
  }

  // `out` must already hold planeBytes() for each plane of the target; nothing is allocated here.
  // Calling it again with the same buffer overwrites the previous result, which the timing in
  // rawJob relies on.
  void convertInto(const Frame& frame, const pxlraw_Options& options, Buffer& out) const {
    pxlraw_Output output;
    pxlraw_initOutput(&output, sizeof output);
    output.format = target_.format;
    for (int k = 0; k < target_.planes; ++k)
      output.data[k] = out.data() + static_cast<std::size_t>(k) * planeBytes();
    // Rows are packed without padding, as the PNG writers and the raw parts expect.
    output.stride = static_cast<std::int64_t>(geometry_.frame.width) * target_.pelBytes;
    // Must be a named local: the hook then stays set through the whole switch and is restored on
    // return, also when check throws.
    const PortablePaths portable(run_.portable);
    switch (run_.mode) {
      case Mode::whole: {
        const pxlraw_Source source = sourceOf(frame);
        check("pxlraw_convert",
              pxl::bands::convertRaw(&source, &options, &output, run_.settings.parallelism()));
        break;
      }
      case Mode::chunks: {
        const pxlraw_Source source = sourceOf(frame);
        // Each call gets the full source and output records and only a row range, so rows at a
        // chunk's edge can still read their neighbours. 10 rows in chunks of 4 run as 4, 4 and 2.
        // chunkRows must be positive for the loop to advance.
        for (std::int32_t first = 0; first < source.height; first += run_.settings.chunkRows)
          check("pxlraw_convertRows",
                pxlraw_convertRows(&source, &options, &output, first,
                                   std::min(run_.settings.chunkRows, source.height - first)));
        break;
      }
      case Mode::arriving: convertArriving(frame, options, output); break;
    }
  }

  // Sizes the buffer for the planes of the target, then fills it through convertInto.
  Buffer convert(const Frame& frame, const pxlraw_Options& options) const {
    Buffer out(planeBytes() * static_cast<std::size_t>(target_.planes));
    convertInto(frame, options, out);
    return out;
  }

  const pxlraw_Options& options() const { return options_; }

 private:
  pxlraw_Source sourceOf(const Frame& frame) const { return sourceOf(frame.data); }
  // The record refers to the pixels by pointer, so they must stay alive during the conversion.
  // convertArriving relies on this: it builds the record once, before any row has arrived.
  pxlraw_Source sourceOf(const std::uint8_t* data) const {
    pxlraw_Source source;
    pxlraw_initSource(&source, sizeof source);
    source.width = geometry_.frame.width;
    source.height = geometry_.frame.height;
    source.packing = geometry_.packing;
    source.bits = geometry_.bits;
    source.pattern = geometry_.pattern;
    source.data = data;
    source.stride = geometry_.frame.stride;
    return source;
  }

  // Turns any status other than statusOk into a ToolError that names the library call.
  static void check(const char* exportName, std::uint32_t status) {
    if (status != statusOk)
      throw ToolError(std::string(exportName) + " failed with " + describeRawStatus(status));
  }

  // The frame arrives arrivingRows rows at a time into a buffer whose
  // later rows are still zero; after each arrival the output rows whose
  // source neighbours have all arrived are converted: the demosaic reads
  // one row below a row (two for the gradient method).
  void convertArriving(const Frame& frame, const pxlraw_Options& options,
                       const pxlraw_Output& output) const {
    const FrameGeometry& g = geometry_.frame;
    Buffer arrived(static_cast<std::size_t>(g.frameBytes()));
    const pxlraw_Source source = sourceOf(arrived.data());
    // How many rows below an output row must be present before it can be converted.
    const std::int32_t below = options.demosaic == PXLRAW_DEMOSAIC_GRADIENT ? 2 : 1;
    std::int32_t done = 0;
    for (std::int32_t have = 0; have < g.height;) {
      const std::int32_t next = std::min(g.height, have + run_.settings.arrivingRows);
      const auto begin = static_cast<std::size_t>(std::int64_t{have} * g.stride);
      // The last arrival ends at frameBytes(), the size of both buffers, and not at a multiple of
      // the stride, so the copy stays inside them whatever the length of the final row.
      const auto end = static_cast<std::size_t>(
          next == g.height ? g.frameBytes() : std::int64_t{next} * g.stride);
      std::memcpy(arrived.data() + begin, frame.data + begin, end - begin);
      have = next;
      // With 8 rows arriving 3 at a time and below = 2, row 0 is converted after the first
      // arrival, rows 1 to 3 after the second and rows 4 to 7 after the last. The max keeps
      // `ready` from going negative or backwards when few rows have arrived. The last arrival
      // releases everything, as no more neighbours will come.
      const std::int32_t ready = have == g.height ? have : std::max(done, have - below);
      // An arrival may complete no output row; the library is then not called with an empty range.
      if (ready > done)
        check("pxlraw_convertRows",
              pxlraw_convertRows(&source, &options, &output, done, ready - done));
      done = ready;
    }
  }

  RawGeometry geometry_;
  pxlraw_Options options_;
  RawTarget target_;
  RawRun run_;
};

// The gAMA tag of 16-bit PNG files: the encoding the output curve gives
// them (a table's is unknown to the tool; it has no option for one).
std::uint32_t pngGammaOf(const pxlraw_Options& options) {
  switch (options.curve) {
    case PXLRAW_CURVE_SRGB: return kPngSrgb;
    case PXLRAW_CURVE_GAMMA:
      // The tag holds the inverse exponent, scaled so that linear is kPngLinear; a gamma of 2
      // gives half of it.
      return static_cast<std::uint32_t>(std::lround(kPngLinear / options.gamma));
    default: return kPngLinear;
  }
}

}  // namespace

std::string describeRawStatus(std::uint32_t status) {
  const char* meaning = meaningOfRawStatus(status);
  if (meaning == nullptr) return describeStatus(status);
  char buffer[PXL_STATUS_NAME_SIZE];
  // The text takes 13 characters and the terminating zero, so 16 bytes are enough.
  char code[16];
  std::snprintf(code, sizeof code, " (0x%08X)", static_cast<unsigned>(status));
  // The name is copied into a string at once, because it may lie in the local buffer.
  return std::string(pxlraw_statusName(status, buffer, sizeof buffer)) + code + ": " + meaning;
}

// Expects o.rawFormat to be set. The required options are tested first because the code below
// dereferences them.
RawJob rawJob(const Options& o, bool timingToStandardError) {
  if (!o.in) throw usageError("--format " + o.rawFormat->name + " needs --in");
  if (!o.width || !o.height) throw usageError("--in needs --width and --height");
  if (o.chunkRows && o.arrivingRows)
    throw usageError("--chunk-rows and --arriving exclude each other");
  RawJob job;
  job.geometry = describeRawFrame(*o.rawFormat, {o.packing, o.bits, o.pattern}, *o.width,
                                  *o.height, o.stride);
  // Named copies: lambdas cannot capture structured bindings in C++20.
  const std::pair<Output, RawTarget> chosen = chooseTarget(o, job.geometry);
  const Output output = chosen.first;
  const RawTarget target = chosen.second;
  job.output = output;
  RawRun run;
  // Both row options together were refused above, so the order of these tests does not matter.
  run.mode = o.chunkRows ? Mode::chunks : o.arrivingRows ? Mode::arriving : Mode::whole;
  run.settings = settingsFrom(o);
  run.greyWorld = o.greyWorld;
  run.portable = o.portable;
  // optionsOf runs its own checks here, after chooseTarget has settled the output they depend on.
  const RawConverter converter(job.geometry, optionsOf(o, job.geometry, output), target, run);
  const FrameGeometry frame = job.geometry.frame;
  // Can be computed once for all frames, because grey-world changes only the gains and not the
  // curve.
  const std::uint32_t pngGamma = pngGammaOf(converter.options());
  const bool time = o.time;
  const std::string label =
      std::string(run.mode == Mode::whole ? "pxlraw_convert" : "pxlraw_convertRows") + ", " +
      describeRun(run.mode, run.settings) + " (" + frame.describe() +
      (o.portable ? ", portable paths" : "") + ")";
  // The four members are, in order, the conversion of a frame, the picture suffixes (a single
  // unnamed picture), the PNG writer and the list of raw parts.
  job.work = {
      [converter, time, label, timingToStandardError, frame](const Frame& f) {
        // Grey-world gains are estimated once per frame, before the timing, so the timed calls
        // measure the conversion alone.
        const pxlraw_Options options = converter.optionsFor(f);
        Buffer out = converter.convert(f, options);
        // Timing repeats the conversion into the buffer that is already filled, with the same
        // options, so the result returned is the same with or without --time.
        if (time)
          timeAndReport(label, frame.pixels(), timingToStandardError,
                        [&] { converter.convertInto(f, options, out); });
        return out;
      },
      {""},
      [target, frame, pngGamma](OutputFiles& files, const std::string& name, const Buffer& out) {
        // The depth decides how the bytes are read: 16-bit targets are viewed as host 16-bit
        // values, and only they carry the gamma tag.
        if (target.depth == 16)
          writePng16(files.create(name), name, reinterpret_cast<const std::uint16_t*>(out.data()),
                     frame.width, frame.height, target.channels, pngGamma);
        else
          writePng(files.create(name), name, out.data(), frame.width, frame.height,
                   target.channels);
      },
      [target, converter](const Buffer& out) {
        RawParts parts;
        const std::size_t size = converter.planeBytes();
        for (int k = 0; k < target.planes; ++k) {
          // `order` selects which plane comes next, as an offset into the buffer. For gbrp the
          // parts start at size, 2 * size and 0.
          const auto plane = static_cast<std::size_t>(target.order[static_cast<std::size_t>(k)]);
          parts.emplace_back(out.data() + plane * size, size);
        }
        return parts;
      },
  };
  return job;
}

}  // namespace pxlconvert
