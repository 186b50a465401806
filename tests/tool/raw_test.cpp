// Raw sensor formats through libpxlraw: every format name as the packing,
// depth and layout it stands for; 8-bit and 16-bit PNG files and raw
// outputs against pxlraw_convert's own; levels and gains; sequences; the
// errors of the raw options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>

#include "frame_sequence.h"
#include "png_file.h"
#include "pxl/raw.h"
#include "random_bytes.h"
#include "tool_process.h"

namespace tooltest {
namespace {

using Strings = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// A raw source as the library takes it.
struct RawSource {
  std::int32_t packing;
  std::int32_t bits;
  std::int32_t pattern;  // 0 to 3 or PXLRAW_MONOCHROME
};

struct RawFrameBytes {
  std::int32_t width = 0, height = 0;
  std::int64_t stride = 0;
  Bytes bytes;  // (height - 1) * stride + row bytes
};

RawFrameBytes randomRawFrame(const RawSource& s, std::int32_t width, std::int32_t height,
                             std::int32_t padding) {
  std::int64_t rowBytes = 0;
  if (pxlraw_rowBytes(width, s.packing, s.bits, &rowBytes) != statusOk)
    throw std::invalid_argument("no such raw row");
  RawFrameBytes f{width, height, rowBytes + padding, {}};
  f.bytes = pxltest::randomBytes(static_cast<std::size_t>((height - 1) * f.stride + rowBytes));
  return f;
}

// The processing of a test: the command line's options and the library's.
struct Processing {
  Strings options;
  std::array<std::uint32_t, 4> black{0, 0, 0, 0};
  std::uint32_t white = 0;
  std::array<double, 3> gains{1, 1, 1};
  std::array<double, 3> weights{0.299, 0.587, 0.114};
  std::int32_t scale16 = PXLRAW_SCALE_FULL;  // the tool's default
};

// Bytes of one pel of a plane of each output format.
std::int64_t pelBytes(std::int32_t format) {
  switch (format) {
    case PXLRAW_FORMAT_GREY8:
    case PXLRAW_FORMAT_PLANES8: return 1;
    case PXLRAW_FORMAT_SAMPLES16:
    case PXLRAW_FORMAT_GREY16:
    case PXLRAW_FORMAT_PLANES16: return 2;
    case PXLRAW_FORMAT_RGB24:
    case PXLRAW_FORMAT_BGR24: return 3;
    case PXLRAW_FORMAT_RGB48: return 6;
    default: return 4;
  }
}

// pxlraw_convert's output, planes one after another without padding.
Bytes libraryRaw(const RawSource& s, const RawFrameBytes& f, std::int32_t format,
                 const Processing& p) {
  pxlraw_Source source;
  pxlraw_initSource(&source, sizeof source);
  source.width = f.width;
  source.height = f.height;
  source.packing = s.packing;
  source.bits = s.bits;
  source.pattern = s.pattern;
  source.data = f.bytes.data();
  source.stride = f.stride;
  pxlraw_Options options;
  pxlraw_initOptions(&options, sizeof options);
  for (std::size_t k = 0; k < 4; ++k) options.blackLevel[k] = p.black[k];
  options.whiteLevel = p.white;
  for (std::size_t k = 0; k < 3; ++k) {
    options.gain[k] = static_cast<std::uint32_t>(std::lround(p.gains[k] * PXLRAW_GAIN_ONE));
    options.greyWeights[k] = p.weights[k];
  }
  options.scale16 = p.scale16;
  const bool planar = format == PXLRAW_FORMAT_PLANES8 || format == PXLRAW_FORMAT_PLANES16;
  const std::int64_t stride = f.width * pelBytes(format);
  const std::size_t planeBytes = static_cast<std::size_t>(stride * f.height);
  // uint16_t storage: 16-bit planes are aligned.
  std::vector<std::uint16_t> storage((planeBytes * (planar ? 3 : 1) + 1) / 2);
  auto* bytes = reinterpret_cast<std::uint8_t*>(storage.data());
  pxlraw_Output output;
  pxlraw_initOutput(&output, sizeof output);
  output.format = format;
  for (std::size_t k = 0; k < (planar ? 3u : 1u); ++k) output.data[k] = bytes + k * planeBytes;
  output.stride = stride;
  if (pxlraw_convert(&source, &options, &output) != statusOk)
    throw std::runtime_error("pxlraw_convert failed");
  return Bytes(bytes, bytes + planeBytes * (planar ? 3 : 1));
}

std::vector<std::uint16_t> samples16(const Bytes& bytes) {
  std::vector<std::uint16_t> values(bytes.size() / 2);
  std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

Strings frameArguments(const RawFrameBytes& f) {
  return {"--width", std::to_string(f.width), "--height", std::to_string(f.height), "--stride",
          std::to_string(f.stride)};
}

// ---- Format names -----------------------------------------------------

struct NameCase {
  Strings format;  // --format NAME and what it needs
  RawSource source;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  for (const std::string& a : c.format) *os << a << " ";
}

class ToolRawName : public testing::TestWithParam<NameCase> {};

// The samples with per-colour gains and per-site black levels: the
// packing, depth and layout all show in them.
TEST_P(ToolRawName, IsThePackingDepthAndLayoutItNames) {
  const NameCase& c = GetParam();
  const RawFrameBytes frame = randomRawFrame(c.source, 12, 4, 3);
  Processing p;
  p.options = {"--gains", "2,1,0.5", "--black", "1,2,3,4", "--scale16", "native"};
  p.black = {1, 2, 3, 4};
  p.gains = {2, 1, 0.5};
  p.scale16 = PXLRAW_SCALE_NATIVE;
  const TempDir dir;
  writeFile(dir / "in.raw", frame.bytes);
  const ToolRun run =
      runTool(Strings{"--in", "in.raw", "--to", "samples", "--raw", "--out", "out.raw"} + c.format +
                  frameArguments(frame) + p.options,
              dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(readFile(dir / "out.raw"), libraryRaw(c.source, frame, PXLRAW_FORMAT_SAMPLES16, p));
}

constexpr std::int32_t kMono = PXLRAW_MONOCHROME;
constexpr std::int32_t k16 = PXLRAW_PACKING_16LE, kCsi2 = PXLRAW_PACKING_CSI2,
                       kPfnc = PXLRAW_PACKING_PFNC, kGige = PXLRAW_PACKING_GIGE12;

INSTANTIATE_TEST_SUITE_P(
    EachName, ToolRawName,
    testing::Values(
        NameCase{{"--format", "bayer_rggb12p"}, {kCsi2, 12, 1}},
        NameCase{{"--format", "bayer_bggr10p"}, {kCsi2, 10, 2}},
        NameCase{{"--format", "bayer_gbrg14p"}, {kCsi2, 14, 3}},
        NameCase{{"--format", "bayer_grbg16"}, {k16, 16, 0}},
        NameCase{{"--format", "bayer_rggb10"}, {k16, 10, 1}},
        NameCase{{"--format", "srggb12p"}, {kCsi2, 12, 1}},
        NameCase{{"--format", "sgbrg10p"}, {kCsi2, 10, 3}},
        NameCase{{"--format", "sbggr16"}, {k16, 16, 2}},
        NameCase{{"--format", "sgrbg12"}, {k16, 12, 0}},
        NameCase{{"--format", "bayer_bggr12packed"}, {kGige, 12, 2}},
        NameCase{{"--format", "bayer12", "--pattern", "bggr"}, {k16, 12, 2}},
        NameCase{{"--format", "bayer10p", "--pattern", "gbrg"}, {kCsi2, 10, 3}},
        NameCase{{"--format", "bayer12packed", "--pattern", "rggb"}, {kGige, 12, 1}},
        NameCase{{"--format", "mono8"}, {PXLRAW_PACKING_8BIT, 8, kMono}},
        NameCase{{"--format", "mono10"}, {k16, 10, kMono}},
        NameCase{{"--format", "mono16"}, {k16, 16, kMono}},
        NameCase{{"--format", "mono10p"}, {kPfnc, 10, kMono}},
        NameCase{{"--format", "mono12p"}, {kPfnc, 12, kMono}},
        NameCase{{"--format", "mono14p"}, {kPfnc, 14, kMono}},
        NameCase{{"--format", "mono12packed"}, {kGige, 12, kMono}},
        NameCase{{"--format", "y12"}, {k16, 12, kMono}},
        NameCase{{"--format", "y10p"}, {kCsi2, 10, kMono}},
        NameCase{{"--format", "y14p"}, {kCsi2, 14, kMono}},
        NameCase{{"--format", "raw", "--packing", "16le-msb", "--bits", "12", "--pattern", "rggb"},
                 {PXLRAW_PACKING_16LE_MSB, 12, 1}},
        NameCase{{"--format", "raw", "--packing", "pfnc", "--bits", "10", "--pattern", "mono"},
                 {kPfnc, 10, kMono}},
        NameCase{{"--format", "raw", "--packing", "csi2", "--bits", "12", "--pattern", "grbg"},
                 {kCsi2, 12, 0}},
        NameCase{{"--format", "raw", "--packing", "gige12", "--pattern", "bggr"}, {kGige, 12, 2}},
        NameCase{{"--format", "raw", "--packing", "8bit", "--pattern", "gbrg"},
                 {PXLRAW_PACKING_8BIT, 8, 3}}));

// ---- Outputs ----------------------------------------------------------

struct OutputCase {
  const char* name;
  RawSource source;
  Strings format;
  Strings options;          // the output's and the processing's
  std::int32_t libraryFormat;
  Processing processing;    // its library side (options unused)
  enum Kind { png8, png16, raw } kind;
  std::array<int, 3> planeOrder{0, 1, 2};  // of the raw file, for gbrp layouts
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class ToolRawOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(ToolRawOutput, IsTheLibrarysOutput) {
  const OutputCase& c = GetParam();
  const RawFrameBytes frame = randomRawFrame(c.source, 16, 6, 2);
  const TempDir dir;
  writeFile(dir / "in.raw", frame.bytes);
  const std::string out = c.kind == OutputCase::raw ? "out.raw" : "out.png";
  const ToolRun run = runTool(Strings{"--in", "in.raw", "--out", out} + c.format +
                                  frameArguments(frame) + c.options,
                              dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  Bytes expected = libraryRaw(c.source, frame, c.libraryFormat, c.processing);
  switch (c.kind) {
    case OutputCase::png8: {
      const PngImage png = readPng(dir / out);
      EXPECT_EQ(png.pixels, expected);
      break;
    }
    case OutputCase::png16: {
      const Png16Image png = readPng16(dir / out);
      EXPECT_EQ(png.samples, samples16(expected));
      break;
    }
    case OutputCase::raw: {
      const std::size_t plane = expected.size() / 3;
      if (c.planeOrder != std::array<int, 3>{0, 1, 2}) {
        Bytes reordered;
        for (const int k : c.planeOrder)
          reordered.insert(reordered.end(), expected.begin() + static_cast<std::ptrdiff_t>(k * plane),
                           expected.begin() + static_cast<std::ptrdiff_t>((k + 1) * plane));
        expected = reordered;
      }
      EXPECT_EQ(readFile(dir / out), expected);
      break;
    }
  }
}

const RawSource kRggb12p{kCsi2, 12, 1};
const RawSource kMono10p{kPfnc, 10, kMono};
const Strings kRggb12pFormat{"--format", "bayer_rggb12p"};
const Strings kMono10pFormat{"--format", "mono10p"};

Processing levels() {
  Processing p;
  p.black = {64, 60, 66, 62};
  p.white = 3000;
  p.gains = {1.75, 1, 1.25};
  return p;
}
const Strings kLevels{"--black", "64,60,66,62", "--white", "3000", "--gains", "1.75,1,1.25"};

Processing native() {
  Processing p;
  p.scale16 = PXLRAW_SCALE_NATIVE;
  return p;
}

Processing weights() {
  Processing p;
  p.weights = {0.5, 0.25, 0.25};
  return p;
}

using K = OutputCase::Kind;
INSTANTIATE_TEST_SUITE_P(
    EachOutput, ToolRawOutput,
    testing::Values(
        OutputCase{"RgbPng", kRggb12p, kRggb12pFormat, {}, PXLRAW_FORMAT_RGB24, {}, K::png8},
        OutputCase{"RgbPngOnThePortablePaths", kRggb12p, kRggb12pFormat, {"--portable"},
                   PXLRAW_FORMAT_RGB24, {}, K::png8},
        OutputCase{"RgbPngWithLevels", kRggb12p, kRggb12pFormat, kLevels, PXLRAW_FORMAT_RGB24,
                   levels(), K::png8},
        OutputCase{"Rgb16Png", kRggb12p, kRggb12pFormat, {"--depth", "16"}, PXLRAW_FORMAT_RGB48,
                   {}, K::png16},
        OutputCase{"Rgb16PngWithLevels", kRggb12p, kRggb12pFormat,
                   Strings{"--depth", "16"} + kLevels, PXLRAW_FORMAT_RGB48, levels(), K::png16},
        OutputCase{"GreyPngWithWeights", kRggb12p, kRggb12pFormat,
                   {"--to", "grey", "--weights", "0.5,0.25,0.25"}, PXLRAW_FORMAT_GREY8, weights(),
                   K::png8},
        OutputCase{"Grey16PngNative", kRggb12p, kRggb12pFormat,
                   {"--to", "grey", "--depth", "16", "--scale16", "native"}, PXLRAW_FORMAT_GREY16,
                   native(), K::png16},
        OutputCase{"SamplesPngWithLevels", kRggb12p, kRggb12pFormat,
                   Strings{"--to", "samples"} + kLevels, PXLRAW_FORMAT_SAMPLES16, levels(),
                   K::png16},
        OutputCase{"MonoIsGreyByDefault", kMono10p, kMono10pFormat, {}, PXLRAW_FORMAT_GREY8, {},
                   K::png8},
        OutputCase{"Mono16Png", kMono10p, kMono10pFormat, {"--depth", "16"}, PXLRAW_FORMAT_GREY16,
                   {}, K::png16},
        OutputCase{"RawPlanes", kRggb12p, kRggb12pFormat, {"--raw"}, PXLRAW_FORMAT_PLANES8, {},
                   K::raw},
        OutputCase{"RawPlanes16", kRggb12p, kRggb12pFormat, {"--raw", "--depth", "16"},
                   PXLRAW_FORMAT_PLANES16, {}, K::raw},
        OutputCase{"RawGrey", kMono10p, kMono10pFormat, {"--raw"}, PXLRAW_FORMAT_GREY8, {}, K::raw},
        OutputCase{"RawSamplesNative", kRggb12p, kRggb12pFormat,
                   {"--raw", "--to", "samples", "--scale16", "native"}, PXLRAW_FORMAT_SAMPLES16,
                   native(), K::raw},
        OutputCase{"Gbrp", kRggb12p, kRggb12pFormat, {"--raw-out", "gbrp"}, PXLRAW_FORMAT_PLANES8,
                   {}, K::raw, {1, 2, 0}},
        OutputCase{"Gbrp16le", kRggb12p, kRggb12pFormat, Strings{"--raw-out", "gbrp16le"} + kLevels,
                   PXLRAW_FORMAT_PLANES16, levels(), K::raw, {1, 2, 0}},
        OutputCase{"Gray", kRggb12p, kRggb12pFormat, {"--raw-out", "gray"}, PXLRAW_FORMAT_GREY8, {},
                   K::raw},
        OutputCase{"Gray16le", kMono10p, kMono10pFormat, {"--raw-out", "gray16le"},
                   PXLRAW_FORMAT_GREY16, {}, K::raw},
        OutputCase{"Gray16leOfSamples", kRggb12p, kRggb12pFormat,
                   {"--raw-out", "gray16le", "--to", "samples"}, PXLRAW_FORMAT_SAMPLES16, {}, K::raw},
        OutputCase{"Rgb24", kRggb12p, kRggb12pFormat, {"--raw-out", "rgb24"}, PXLRAW_FORMAT_RGB24,
                   {}, K::raw},
        OutputCase{"Bgr24", kRggb12p, kRggb12pFormat, {"--raw-out", "bgr24"}, PXLRAW_FORMAT_BGR24,
                   {}, K::raw},
        OutputCase{"Rgba", kRggb12p, kRggb12pFormat, {"--raw-out", "rgba"}, PXLRAW_FORMAT_RGBA32,
                   {}, K::raw},
        OutputCase{"Bgra", kRggb12p, kRggb12pFormat, {"--raw-out", "bgra"}, PXLRAW_FORMAT_BGRA32,
                   {}, K::raw},
        OutputCase{"Bgr0", kRggb12p, kRggb12pFormat, {"--raw-out", "bgr0"}, PXLRAW_FORMAT_BGRA32,
                   {}, K::raw},
        OutputCase{"Rgb48le", kRggb12p, kRggb12pFormat, {"--raw-out", "rgb48le"},
                   PXLRAW_FORMAT_RGB48, {}, K::raw}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// An 8-bit mosaic through libpxlraw gives the PNG that pxl's own Bayer
// export gives.
TEST(ToolRaw, EightBitMosaicPngIsTheBayerExportsPng) {
  const RawFrame frame = randomFrame("bayer", 14, 6, 0, 2);
  const TempDir dir;
  writeFile(dir / "in.raw", frame.bytes);
  const Strings size{"--in", "in.raw", "--width", "14", "--height", "6", "--pattern", "bggr"};
  ASSERT_EQ(runTool(size + Strings{"--format", "bayer", "--out", "pxl.png"}, dir.path()).exitStatus,
            0);
  ASSERT_EQ(runTool(size + Strings{"--format", "raw", "--packing", "8bit", "--out", "raw.png"},
                    dir.path())
                .exitStatus,
            0);
  EXPECT_EQ(readPng(dir / "raw.png").pixels, readPng(dir / "pxl.png").pixels);
}

// --time names the export and the frame, and writes nothing else.
TEST(ToolRaw, TimeNamesTheExportAndTheFrame) {
  const RawFrameBytes frame = randomRawFrame(kMono10p, 16, 6, 2);
  const TempDir dir;
  writeFile(dir / "in.raw", frame.bytes);
  const ToolRun run = runTool(Strings{"--in", "in.raw", "--format", "mono10p", "--time", "--portable"} +
                                  frameArguments(frame),
                              dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(std::regex_match(run.out, std::regex("pxlraw_convert, one call \\(16x6 mono10p, stride 22, "
                                                   "portable paths\\): median [0-9.]+ ms of [0-9]+ "
                                                   "runs, [0-9.]+ MP/s\n")))
      << run.out;
  EXPECT_EQ(dir.entries(), Strings{"in.raw"});
}

// Frames of a raw format back to back: 16-bit PNG files, or one stream.
TEST(ToolRaw, SequencesOfRawFrames) {
  const RawSource source = kMono10p;
  std::vector<RawFrameBytes> frames;
  Bytes stream;
  for (int k = 0; k < 3; ++k) {
    frames.push_back(randomRawFrame(source, 8, 3, 0));
    stream = stream + frames.back().bytes;
  }
  const TempDir dir;
  writeFile(dir / "in.raw", stream);
  const Strings common = Strings{"--in", "in.raw", "--format", "mono10p"} + frameArguments(frames[0]);
  const ToolRun raw =
      runTool(common + Strings{"--frames", "all", "--raw-out", "gray16le", "-o", "-"}, dir.path());
  ASSERT_EQ(raw.exitStatus, 0) << raw.err;
  Bytes expected;
  for (const RawFrameBytes& f : frames) expected = expected + libraryRaw(source, f, PXLRAW_FORMAT_GREY16, {});
  EXPECT_EQ(Bytes(raw.out.begin(), raw.out.end()), expected);

  ASSERT_EQ(runTool(common + Strings{"--skip", "1", "--depth", "16", "--out", "f%d.png"}, dir.path())
                .exitStatus,
            0);
  EXPECT_EQ(dir.entries(), (Strings{"f2.png", "f3.png", "in.raw"}));
  for (int k = 2; k <= 3; ++k)
    EXPECT_EQ(readPng16(dir / (std::to_string(k).insert(0, 1, 'f') + ".png")).samples,
              samples16(libraryRaw(source, frames[static_cast<std::size_t>(k - 1)], PXLRAW_FORMAT_GREY16, {})));
}

// ---- Errors -----------------------------------------------------------

struct RawError {
  const char* name;
  Strings options;
  std::string message;
  int exitStatus;
};

void PrintTo(const RawError& c, std::ostream* os) { *os << c.name; }

class ToolRawError : public testing::TestWithParam<RawError> {};

// A 4x2 12-bit CSI-2 frame (12 bytes) in in.raw; nothing is written.
TEST_P(ToolRawError, OneLineAndNoOutput) {
  const RawError& c = GetParam();
  const TempDir dir;
  writeFile(dir / "in.raw", Bytes(12, 0x80));
  // The frame's options, where the case gives no other.
  Strings arguments = c.options;
  for (const auto& [option, value] : {std::pair<std::string, std::string>{"--in", "in.raw"},
                                      {"--width", "4"},
                                      {"--height", "2"}})
    if (std::find(arguments.begin(), arguments.end(), option) == arguments.end())
      arguments = arguments + Strings{option, value};
  const ToolRun run = runTool(arguments, dir.path());
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(run.err, "pxl-convert: " + c.message + "\n");
  EXPECT_EQ(dir.entries(), Strings{"in.raw"});
}

INSTANTIATE_TEST_SUITE_P(
    EachError, ToolRawError,
    testing::Values(
        RawError{"RawNeedsPacking", {"--format", "raw", "--pattern", "rggb", "-o", "o.png"},
                 "--format raw needs --packing (8bit, 16le, 16le-msb, csi2, pfnc or gige12)", 2},
        RawError{"RawNeedsBits",
                 {"--format", "raw", "--packing", "csi2", "--pattern", "rggb", "-o", "o.png"},
                 "--format raw --packing csi2 needs --bits (10, 12 or 14)", 2},
        RawError{"RawNeedsPattern", {"--format", "raw", "--packing", "csi2", "--bits", "12", "-o", "o.png"},
                 "--format raw needs --pattern (grbg, rggb, bggr or gbrg or mono)", 2},
        RawError{"BitsNotOfPacking",
                 {"--format", "raw", "--packing", "csi2", "--bits", "16", "--pattern", "rggb", "-o",
                  "o.png"},
                 "--bits 16 is no depth of --packing csi2 (10, 12 or 14)", 2},
        RawError{"NamedFormatSetsPacking", {"--format", "bayer_rggb12p", "--packing", "pfnc", "-o", "o.png"},
                 "--packing applies to --format raw; bayer_rggb12p sets its own", 2},
        RawError{"NamedFormatSetsPattern", {"--format", "bayer_rggb12p", "--pattern", "bggr", "-o", "o.png"},
                 "--pattern does not apply to --format bayer_rggb12p, which names its pattern", 2},
        RawError{"MonoTakesNoPattern", {"--format", "mono12p", "--pattern", "rggb", "-o", "o.png"},
                 "--pattern does not apply to --format mono12p, which is monochrome", 2},
        RawError{"UnknownRawName", {"--format", "srggb11p", "-o", "o.png"},
                 "unknown --format 'srggb11p' (choose uyvy, uyyvyy, uyv, rgb24 or bayer, or a raw "
                 "format: bayer_rggb12p, mono12p, raw and more in --help)",
                 2},
        RawError{"MosaicNeedsPattern", {"--format", "bayer12p", "-o", "o.png"},
                 "--format bayer12p needs --pattern (grbg, rggb, bggr or gbrg)", 2},
        RawError{"MosaicIsNoMono", {"--format", "bayer12p", "--pattern", "mono", "-o", "o.png"},
                 "--format bayer12p is a mosaic: --pattern grbg, rggb, bggr or gbrg, not mono "
                 "(monochrome formats are mono10, mono12p, y10p, ...)",
                 2},
        RawError{"WidthNotWholeGroups", {"--format", "mono10p", "--width", "6", "-o", "o.png"},
                 "--width 6 is not a multiple of 4 samples, as pfnc rows of 10-bit samples are "
                 "made of groups of 4",
                 2},
        RawError{"StrideShorterThanARow", {"--format", "mono12packed", "--stride", "5", "-o", "o.png"},
                 "--stride 5 is shorter than a row of 4 mono12packed samples (6 bytes)", 2},
        RawError{"MonoHasNoColour", {"--format", "mono12p", "--to", "rgb", "-o", "o.png"},
                 "--format mono12p is monochrome: --to grey or samples, not rgb", 2},
        RawError{"NoRgbi", {"--format", "bayer_rggb12p", "--to", "rgbi", "-o", "o.png"},
                 "raw formats offer --to grey, rgb or samples, not rgbi", 2},
        RawError{"SamplesAreSixteenBits",
                 {"--format", "bayer_rggb12p", "--to", "samples", "--depth", "8", "-o", "o.png"},
                 "--to samples are 16-bit values, not --depth 8", 2},
        RawError{"LayoutDepth",
                 {"--format", "bayer_rggb12p", "--raw-out", "rgb48le", "--depth", "8", "-o", "-"},
                 "--raw-out rgb48le has 16-bit values, not --depth 8", 2},
        RawError{"LayoutOfThePxlFormats", {"--format", "bayer_rggb12p", "--raw-out", "rgb565le", "-o", "-"},
                 "--raw-out rgb565le applies to the pxl formats only", 2},
        RawError{"LayoutOfTheRawFormats",
                 {"--format", "bayer", "--pattern", "rggb", "--raw-out", "rgb48le", "-o", "-"},
                 "--raw-out rgb48le applies to the raw formats (see --help)", 2},
        RawError{"RawOptionOfThePxlFormats",
                 {"--format", "bayer", "--pattern", "rggb", "--black", "16", "-o", "o.png"},
                 "--black applies to raw formats, not --format bayer", 2},
        RawError{"MonoPatternOfThePxlFormats", {"--format", "bayer", "--pattern", "mono", "-o", "o.png"},
                 "--pattern mono applies to raw formats (mono12p, raw, ...)", 2},
        RawError{"WeightsOfMono", {"--format", "mono12p", "--weights", "1,0,0", "-o", "o.png"},
                 "--weights applies to --to grey of a mosaic", 2},
        RawError{"GainTooLarge", {"--format", "bayer_rggb12p", "--gains", "1,17,1", "-o", "o.png"},
                 "--gains of raw formats are 0 to 16, not 17.000000", 2},
        RawError{"BlackLevels", {"--format", "bayer_rggb12p", "--black", "1,2,3", "-o", "o.png"},
                 "--black needs one level or four (the 2x2 sites), not '1,2,3'", 2},
        RawError{"ThreadsOfRaw", {"--format", "bayer_rggb12p", "--threads", "2", "-o", "o.png"},
                 "--threads does not apply to raw formats", 2},

        RawError{"WhiteAboveTheDepth", {"--format", "bayer_rggb12p", "--white", "4096", "-o", "o.png"},
                 "pxlraw_convert failed with PXLRAW_ERR_BAD_LEVEL (0x80000B65): a black level is "
                 "not below 2^bits, or the white level is outside 1 to 2^bits - 1 (or no white is "
                 "left above the black level)",
                 1},
        RawError{"FileSize", {"--format", "bayer_rggb12p", "--height", "3", "-o", "o.png"},
                 "input 'in.raw' holds 12 bytes, but a 4x3 bayer_rggb12p, stride 6 frame needs "
                 "18 bytes",
                 1}),
    [](const testing::TestParamInfo<RawError>& info) { return std::string(info.param.name); });

// The built-in scene is packed into the pxl formats only.
TEST(ToolRaw, NeedsAnInput) {
  const TempDir dir;
  const ToolRun run = runTool({"--format", "mono12p", "--width", "4", "--height", "2", "-o", "o.png"},
                              dir.path());
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err, "pxl-convert: --format mono12p needs --in\n");
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace tooltest
