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
#include "sequence.h"

namespace pxlconvert {
namespace {

constexpr std::int32_t kSceneWidth = 1280;
constexpr std::int32_t kSceneHeight = 720;

// "--format uyvy offers --to grey or rgb, not rgb565".
[[noreturn]] void notOffered(Format format, Output output) {
  std::vector<std::string> offered;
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
  if (o.chunkRows) return Mode::chunks;
  if (o.arrivingRows) return Mode::arriving;
  return Mode::whole;
}

const Conversion& chooseConversion(const Options& o, Format format) {
  if (o.raw && o.rawOut) throw usageError("--raw and --raw-out exclude each other");
  const Output output = o.to.value_or(o.rawOut ? defaultOutputOf(*o.rawOut) : Output::rgb);
  if (o.rawOut && !layoutTakes(*o.rawOut, output))
    throw usageError(std::string("--raw-out ") + rawLayoutName(*o.rawOut) +
                     " is not made from --to " + infoOf(output).name);
  const Mode mode = modeFrom(o);
  const Conversion* conversion = findConversion(format, output, mode);
  if (conversion == nullptr) {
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
  return describeFrame(format, o.width.value_or(kSceneWidth), o.height.value_or(kSceneHeight),
                       o.stride, o.pattern.value_or(0));
}

// The files the command line reads and writes, for refuseSharedFiles.
std::vector<NamedFile> filesNamed(const Options& o, Output output) {
  std::vector<NamedFile> files;
  const auto quoted = [](const std::string& name) { return "'" + name + "'"; };
  if (o.in) files.push_back({"--in " + quoted(*o.in), *o.in, true});
  const bool raw = o.raw || o.rawOut;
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

void runCommandLineConversion(const Options& o) {
  if (!o.format) throw usageError("--format is needed (" + formatNameList() + "; see --help)");
  const Conversion& conversion = chooseConversion(o, *o.format);
  const Settings settings = settingsFrom(o);
  if (o.raw && !o.out) throw usageError("--raw needs --out");
  if (o.rawOut && !o.out) throw usageError("--raw-out needs --out");
  if (asksForSequence(o)) {
    const FrameGeometry geometry = geometryFrom(o, *o.format);
    runSequence(o, geometry, conversionWork(o, conversion, geometry, settings));
    return;
  }
  const bool outToStandardOutput = o.out == kStandardOutput;
  if (outToStandardOutput && o.saveInput == kStandardOutput)
    throw usageError("--out and --save-input cannot both write to standard output ('-')");
  if (outToStandardOutput && !o.raw && !o.rawOut && conversion.output == Output::rgbi)
    throw usageError(
        "--to rgbi writes two PNG files (colour and intensity), not one to standard output; "
        "give --out FILE, or --raw");
  if (!o.out && !o.time && !o.saveInput)
    throw usageError("nothing to do: give --out FILE, --time or --save-input FILE");
  const FrameGeometry geometry = geometryFrom(o, *o.format);
  refuseSharedFiles(filesNamed(o, conversion.output));

  const Buffer frameBytes = o.in
                                ? readFrame(*o.in, geometry)
                                : packScene(renderScene(geometry.width, geometry.height), geometry);
  const Frame frame{geometry, frameBytes.data()};
  OutputFiles files;
  if (o.saveInput) writeRaw(files, *o.saveInput, {std::span(frameBytes.data(), frameBytes.size())});
  if (o.out || o.time) {
    const bool dataOnStandardOutput = outToStandardOutput || o.saveInput == kStandardOutput;
    const Buffer out =
        runConversion(conversion, frame, settings, {o.portable, o.time, dataOnStandardOutput});
    if (o.out && (o.raw || o.rawOut))
      writeRaw(files, *o.out, rawLayoutParts(o.rawOut, conversion.output, out, geometry));
    else if (o.out)
      writePngs(files, *o.out, conversion.output, out, geometry);
  }
  files.commit();
}

}  // namespace
}  // namespace pxlconvert

int main(int argc, char** argv) {
  using namespace pxlconvert;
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
    printThreadReport();
    return 0;
  } catch (const ToolError& e) {
    std::fprintf(stderr, "pxl-convert: %s\n", e.what());
    return e.exitStatus();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pxl-convert: %s\n", e.what());
    return kExitFailure;
  }
}
