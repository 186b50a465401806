/*
 * Carries out one conversion described by command-line options. The options are first turned into
 * a table entry, settings and a frame geometry, and a contradictory combination ends in a usage
 * error before any frame is read or rendered. The frame then comes from the input file or a
 * rendered scene, goes through runConversion if a result or a timing is wanted, and is written
 * out. The output files are committed last, after everything that can throw before them.
 */
#include "convert.h"

#include <algorithm>

#include "error.h"
#include "input.h"
#include "output_files.h"
#include "packing.h"
#include "run.h"
#include "scene.h"
#include "write_outputs.h"

namespace pxlconvert {
namespace {

constexpr std::int32_t kSceneWidth = 1280;
constexpr std::int32_t kSceneHeight = 720;

// "--format uyvy offers --to grey or rgb, not rgb565".
[[noreturn]] void notOffered(Format format, Output output) {
  std::vector<std::string> offered;
  // Bayer lists some outputs twice, typed and untyped, so a name is added only if it is not there
  // yet.
  for (const Conversion& c : allConversions())
    if (c.format == format && c.mode == Mode::whole &&
        std::find(offered.begin(), offered.end(), infoOf(c.output).name) == offered.end())
      offered.push_back(infoOf(c.output).name);
  throw usageError("--format " + std::string(infoOf(format).name) + " offers --to " +
                   nameList(offered) + ", not " + infoOf(output).name);
}

Mode modeFrom(const Options& o) {
  if (o.chunkRows && o.arrivingRows)
    throw usageError("--chunk-rows and --arriving exclude each other");
  // What counts is that the option was given, not its value: --chunk-rows 0 still selects chunks
  // here and is refused later by settingsFrom.
  if (o.chunkRows) return Mode::chunks;
  if (o.arrivingRows) return Mode::arriving;
  return Mode::whole;
}

const Conversion& chooseConversion(const Options& o, Format format) {
  const Output output = o.to.value_or(Output::rgb);
  const Mode mode = modeFrom(o);
  const Conversion* conversion = findConversion(format, output, mode);
  if (conversion == nullptr) {
    // A second lookup in whole mode tells two errors apart: the format and output pair exists but
    // not in this mode, or the pair is not offered at all. As the output defaults to rgb, bayer
    // with --chunk-rows and no --to ends in the first.
    if (mode != Mode::whole && findConversion(format, output, Mode::whole) != nullptr)
      throw usageError(std::string(o.chunkRows ? "--chunk-rows" : "--arriving") +
                       " applies only to --format bayer --to rgbi");
    notOffered(format, output);
  }
  const std::string conversionName =
      std::string(infoOf(format).name) + " to " + infoOf(output).name;
  if (o.weights && !conversion->takesWeights)
    throw usageError("--weights does not apply to " + conversionName);
  if (o.gains && !conversion->takesGains)
    throw usageError("--gains does not apply to " + conversionName);
  return *conversion;
}

FrameGeometry geometryFrom(const Options& o, Format format) {
  if (format == Format::bayer && !o.pattern)
    throw usageError("--format bayer needs --pattern (" + patternNameList() + ")");
  if (format != Format::bayer && o.pattern)
    throw usageError("--pattern applies only to --format bayer");
  if (o.in && (!o.width || !o.height)) throw usageError("--in needs --width and --height");
  // The scene size fills in each missing dimension by itself, so --width 640 alone gives a 640 x
  // 720 scene. Pattern 0 is reached only by formats other than bayer, since bayer without a
  // pattern has already thrown.
  return describeFrame(format, o.width.value_or(kSceneWidth), o.height.value_or(kSceneHeight),
                       o.stride, o.pattern.value_or(0));
}

}  // namespace

Settings settingsFrom(const Options& o) {
  Settings settings;
  if (o.weights) settings.weights = *o.weights;
  if (o.gains) settings.gains = *o.gains;
  if (o.chunkRows && *o.chunkRows < 2)
    throw usageError("--chunk-rows must be at least 2, not " + std::to_string(*o.chunkRows));
  if (o.arrivingRows && *o.arrivingRows < 1)
    throw usageError("--arriving must be at least 1, not " + std::to_string(*o.arrivingRows));
  settings.chunkRows = o.chunkRows.value_or(0);
  settings.arrivingRows = o.arrivingRows.value_or(0);
  if (o.threads && *o.threads < 0)
    throw usageError("--threads must be at least 0, not " + std::to_string(*o.threads));
  // Only the whole mode runs through the band layer that uses the thread count.
  if (o.threads && (o.chunkRows || o.arrivingRows))
    throw usageError(std::string("--threads does not apply to ") +
                     (o.chunkRows ? "--chunk-rows" : "--arriving"));
  // Negative counts were refused above; otherwise the cast would turn -1 into a huge count. Zero
  // passes through and means one thread per hardware thread.
  settings.threads = static_cast<unsigned>(o.threads.value_or(1));
  return settings;
}

void runCommandLineConversion(const Options& o) {
  if (!o.format) throw usageError("--format is needed (" + formatNameList() + "; see --help)");
  // The conversion is chosen and its options are checked even when only --save-input is given and
  // nothing will be converted.
  const Conversion& conversion = chooseConversion(o, *o.format);
  const Settings settings = settingsFrom(o);
  if (o.raw && !o.out) throw usageError("--raw needs --out");
  // An absent option compares unequal to kStandardOutput, so this is false without --out.
  const bool outToStandardOutput = o.out == kStandardOutput;
  if (outToStandardOutput && o.saveInput == kStandardOutput)
    throw usageError("--out and --save-input cannot both write to standard output ('-')");
  if (outToStandardOutput && !o.raw && conversion.output == Output::rgbi)
    throw usageError(
        "--to rgbi writes two PNG files (colour and intensity), not one to standard output; "
        "give --out FILE, or --raw");
  if (!o.out && !o.time && !o.saveInput)
    throw usageError("nothing to do: give --out FILE, --time or --save-input FILE");
  const FrameGeometry geometry = geometryFrom(o, *o.format);

  const Buffer frameBytes = o.in
                                ? readFrame(*o.in, geometry)
                                : packScene(renderScene(geometry.width, geometry.height), geometry);
  // The frame only points into frameBytes, which therefore has to outlive the conversion.
  const Frame frame{geometry, frameBytes.data()};
  OutputFiles files;
  if (o.saveInput) writeRaw(files, *o.saveInput, frameBytes.data(), frameBytes.size());
  // With --time alone the conversion runs but its result is not written; with --save-input alone
  // it is skipped.
  if (o.out || o.time) {
    const bool dataOnStandardOutput = outToStandardOutput || o.saveInput == kStandardOutput;
    const Buffer out =
        runConversion(conversion, frame, settings, {o.portable, o.time, dataOnStandardOutput});
    if (o.out && o.raw)
      writeRaw(files, *o.out, out.data(), out.size());
    else if (o.out)
      writePngs(files, *o.out, conversion.output, out, geometry);
  }
  // An exception from reading, converting or writing leaves the function before this call, so a
  // failed run never commits its files.
  files.commit();
}

}  // namespace pxlconvert
