// pxl-convert: converts raw camera frames, or a built-in test scene, with
// the pxl library and writes PNG files. This file runs one conversion as
// the command line describes it: the frame (a raw file, standard input or
// the scene), the export, and the files written; demo.cpp runs --demo.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "demo.h"
#include "error.h"
#include "formats.h"
#include "input.h"
#include "options.h"
#include "output_files.h"
#include "pictures.h"
#include "raw_conversion.h"
#include "sequence.h"

namespace pxlconvert {
namespace {

constexpr std::int32_t kSceneWidth = 1280;
constexpr std::int32_t kSceneHeight = 720;

// "--format uyvy offers --to grey or rgb, not rgb565".
[[noreturn]] void notOffered(Format format, Output output) {
  // Lists each output name once, in table order, and only from whole-frame conversions.
  std::vector<std::string> offered;
  for (const Conversion& c : allConversions())
    if (c.format == format && c.mode == Mode::whole &&
        std::find(offered.begin(), offered.end(), infoOf(c.output).name) == offered.end())
      offered.push_back(infoOf(c.output).name);
  throw usageError("--format " + std::string(infoOf(format).name) + " offers --to " +
                   nameList(offered) + ", not " + infoOf(output).name);
}

// Tests whether the options are given, not their values: --chunk-rows 0 still selects chunks here
// and is refused later by settingsFrom.
Mode modeFrom(const Options& o) {
  if (o.chunkRows && o.arrivingRows)
    throw usageError("--chunk-rows and --arriving exclude each other");
  if (o.chunkRows) return Mode::chunks;
  if (o.arrivingRows) return Mode::arriving;
  return Mode::whole;
}

// Settles the output first, then the mode, and looks up the pair for the format. Options the found
// conversion cannot use are refused rather than ignored.
const Conversion& chooseConversion(const Options& o, Format format) {
  if (o.raw && o.rawOut) throw usageError("--raw and --raw-out exclude each other");
  if (o.rawOut && !defaultOutputOf(*o.rawOut))
    throw usageError(std::string("--raw-out ") + rawLayoutName(*o.rawOut) +
                     " applies to the raw formats (see --help)");
  // An explicit --to wins, then the default of the --raw-out layout, then rgb.
  const Output output =
      o.to.value_or(o.rawOut ? defaultOutputOf(*o.rawOut).value_or(Output::rgb) : Output::rgb);
  if (o.rawOut && !layoutTakes(*o.rawOut, output))
    throw usageError(std::string("--raw-out ") + rawLayoutName(*o.rawOut) +
                     " is not made from --to " + infoOf(output).name);
  const Mode mode = modeFrom(o);
  const Conversion* conversion = findConversion(format, output, mode);
  if (conversion == nullptr) {
    // If the same pair exists for whole frames, the mode is what does not fit, so the message
    // blames that option instead of --to.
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

// The size defaults serve only the built-in scene, where each side falls back on its own: --width
// 640 alone gives 640x720. A real input has no size to fall back on, so both must be given.
FrameGeometry geometryFrom(const Options& o, Format format) {
  if (format == Format::bayer && !o.pattern)
    throw usageError("--format bayer needs --pattern (" + patternNameList() + ")");
  if (format != Format::bayer && o.pattern)
    throw usageError("--pattern applies only to --format bayer");
  if (o.in && (!o.width || !o.height)) throw usageError("--in needs --width and --height");
  return describeFrame(format, o.width.value_or(kSceneWidth), o.height.value_or(kSceneHeight),
                       o.stride, o.pattern.value_or(0));
}

// The files the command line reads and writes, for refuseSharedFiles.
std::vector<NamedFile> filesNamed(const Options& o, Output output) {
  std::vector<NamedFile> files;
  const auto quoted = [](const std::string& name) { return "'" + name + "'"; };
  if (o.in) files.push_back({"--in " + quoted(*o.in), *o.in, true});
  const bool raw = o.raw || o.rawOut;
  // Raw output is one file under the name as given; pictures may be several, so each suffixed name
  // is listed to be checked on its own.
  if (o.out && raw) files.push_back({"--out " + quoted(*o.out), *o.out});
  if (o.out && !raw)
    for (const std::string& suffix : pictureSuffixes(output)) {
      const std::string file = fileNameWithSuffix(*o.out, suffix);
      files.push_back({suffix.empty() ? "--out " + quoted(file)
                                      : "--out's picture " + quoted(file),
                       file});
    }
  if (o.saveInput) files.push_back({"--save-input " + quoted(*o.saveInput), *o.saveInput});
  return files;
}

// Options of the raw formats only.
void rejectRawOptions(const Options& o) {
  // Pairs "was it given" with the name to report; the first one given is the one named. Grey-world
  // has its own entry because --gains with three numbers is also valid for library formats.
  const std::pair<bool, const char*> rawOnly[] = {
      {o.packing.has_value(), "--packing"}, {o.bits.has_value(), "--bits"},
      {o.blackLevels.has_value(), "--black"}, {o.whiteLevel.has_value(), "--white"},
      {o.depth.has_value(), "--depth"},     {o.scale16.has_value(), "--scale16"},
      {o.greyWorld, "--gains grey-world"},  {o.develop, "--develop"},
      {o.demosaic.has_value(), "--demosaic"}, {o.matrix.has_value(), "--matrix"},
      {o.curve.has_value(), "--curve"},
  };
  for (const auto& [given, name] : rawOnly)
    if (given)
      throw usageError(std::string(name) + " applies to raw formats, not --format " +
                       infoOf(*o.format).name);
  // An absent pattern compares unequal to kMonochrome, so only an explicit mono is refused.
  if (o.pattern == kMonochrome)
    throw usageError("--pattern mono applies to raw formats (mono12p, raw, ...)");
}

// What the command line converts: the frame, the work each frame gets and
// the output it gives; without --in, the built-in scene packed into a pxl
// format.
struct Plan {
  FrameGeometry geometry;
  FrameWork work;
  Output output;
};

// The missing-format check must come first, since the calls after it dereference o.format.
Plan libraryPlan(const Options& o, bool timingToStandardError) {
  if (!o.format) throw usageError("--format is needed (" + formatNameList() + "; see --help)");
  rejectRawOptions(o);
  const Conversion& conversion = chooseConversion(o, *o.format);
  const Settings settings = settingsFrom(o);
  const FrameGeometry geometry = geometryFrom(o, *o.format);
  return {geometry, conversionWork(o, conversion, geometry, settings, timingToStandardError),
          conversion.output};
}

// Runs one conversion in a fixed order: plan, check the options against each other, read or draw
// the frame, convert, write, commit. The checks come before the input is read, so a bad command
// line fails before any frame is loaded.
void runCommandLineConversion(const Options& o) {
  const bool outToStandardOutput = o.out == kStandardOutput;
  // When frame bytes go to standard output, timing text must go elsewhere or it would end up
  // inside the data.
  const bool dataOnStandardOutput = outToStandardOutput || o.saveInput == kStandardOutput;
  // The lambda is called on the spot so that plan can be const although two branches build it.
  // Options from a raw format take the RawJob route, the rest libraryPlan.
  const Plan plan = [&] {
    if (!o.rawFormat) return libraryPlan(o, dataOnStandardOutput);
    RawJob job = rawJob(o, dataOnStandardOutput);
    return Plan{job.geometry.frame, std::move(job.work), job.output};
  }();
  if (o.raw && !o.out) throw usageError("--raw needs --out");
  if (o.rawOut && !o.out) throw usageError("--raw-out needs --out");
  // Sequences leave here, so the checks below, including refuseSharedFiles, cover single-frame
  // runs only.
  if (asksForSequence(o)) {
    runSequence(o, plan.geometry, plan.work);
    return;
  }
  if (outToStandardOutput && o.saveInput == kStandardOutput)
    throw usageError("--out and --save-input cannot both write to standard output ('-')");
  // Raw output is exempt, because it goes out as one run of bytes.
  if (outToStandardOutput && !o.raw && !o.rawOut && plan.output == Output::rgbi)
    throw usageError(
        "--to rgbi writes two PNG files (colour and intensity), not one to standard output; "
        "give --out FILE, or --raw");
  if (!o.out && !o.time && !o.saveInput)
    throw usageError("nothing to do: give --out FILE, --time or --save-input FILE");
  refuseSharedFiles(filesNamed(o, plan.output));

  const FrameGeometry& geometry = plan.geometry;
  const Buffer frameBytes = o.in
                                ? readFrame(*o.in, geometry)
                                : packScene(renderScene(geometry.width, geometry.height), geometry);
  // Frame only points into frameBytes, so that buffer must outlive each use of it, including the
  // conversion below.
  const Frame frame{geometry, frameBytes.data()};
  OutputFiles files;
  if (o.saveInput) writeRaw(files, *o.saveInput, {std::span(frameBytes.data(), frameBytes.size())});
  // --time alone still converts, with nothing written; --save-input alone skips the conversion.
  if (o.out || o.time) {
    const Buffer out = plan.work.convert(frame);
    if (o.out && (o.raw || o.rawOut))
      writeRaw(files, *o.out, plan.work.rawParts(out));
    else if (o.out)
      plan.work.writePictures(files, *o.out, out);
  }
  // Reached only when the requested writes have returned without throwing; an exception above
  // leaves the function before the commit.
  files.commit();
}

}  // namespace
}  // namespace pxlconvert

int main(int argc, char** argv) {
  using namespace pxlconvert;
  // Parsing finishes before any branch is taken, so a mistake elsewhere on the command line is
  // reported even with --help. After that --help wins over --version, and --version over --demo.
  try {
    startThreadReport();
    const Options options = parseArguments(argc, argv);
    if (options.help) {
      std::fputs(helpText(), stdout);
    } else if (options.version) {
      std::fputs(versionText().c_str(), stdout);
    } else if (options.demoDir) {
      runDemo(options);
    } else {
      runCommandLineConversion(options);
    }
    // Printed on success only; both handlers below return without it.
    printThreadReport();
    return 0;
  } catch (const ToolError& e) {
    // A ToolError brings its own exit status; other standard exceptions, such as std::bad_alloc,
    // end with kExitFailure.
    std::fprintf(stderr, "pxl-convert: %s\n", e.what());
    return e.exitStatus();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pxl-convert: %s\n", e.what());
    return kExitFailure;
  }
}
