// Each format and output through the tool, on small random frames read from
// a file, compared with the library's own output: the raw bytes exactly,
// and the PNG files decoded pixel for pixel.
#include <gtest/gtest.h>

#include <set>

#include "hook_recorder.h"
#include "library_outputs.h"
#include "png_file.h"
#include "tool_process.h"

namespace tooltest {
namespace {

const char* const kPatterns[] = {"grbg", "rggb", "bggr", "gbrg"};

struct Case {
  std::string format;
  std::string output;
  std::int32_t width;
  std::int32_t height;
  std::int32_t patternType;
  std::vector<std::string> options;  // --weights, --gains, --chunk-rows ...
  Parameters parameters;
};

Case conversion(std::string format, std::string output, std::int32_t width, std::int32_t height,
                std::int32_t patternType = 0, std::vector<std::string> options = {},
                Parameters parameters = {}) {
  return {std::move(format), std::move(output),  width,     height,
          patternType,       std::move(options), parameters};
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.format << " " << c.width << "x" << c.height << " to " << c.output;
  if (c.format == "bayer") *os << " (" << kPatterns[c.patternType] << ")";
  for (const std::string& o : c.options) *os << " " << o;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string name = c.format + "_" + c.output;
  if (c.format == "bayer") name += std::string("_") + kPatterns[c.patternType];
  for (const std::string& o : c.options)
    for (char ch : o)
      if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name + "_" + std::to_string(info.index);
}

std::vector<std::string> frameArguments(const RawFrame& f) {
  std::vector<std::string> args{"--in",     "in.raw",
                                "--format", f.format,
                                "--width",  std::to_string(f.width),
                                "--height", std::to_string(f.height),
                                "--stride", std::to_string(f.stride)};
  if (f.format == "bayer") args.insert(args.end(), {"--pattern", kPatterns[f.patternType]});
  return args;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ToolConversion : public testing::TestWithParam<Case> {
 protected:
  TempDir dir;
};

TEST_P(ToolConversion, RawOutputIsTheLibrarysAndPngHoldsItsPictures) {
  const Case& c = GetParam();
  // Three bytes of row padding: the tool must honour --stride.
  const RawFrame frame = randomFrame(c.format, c.width, c.height, 3, c.patternType);
  writeFile(dir / "in.raw", frame.bytes);
  const std::vector<std::uint8_t> expected = libraryOutput(frame, c.output, c.parameters);
  const std::vector<std::string> common =
      frameArguments(frame) + std::vector<std::string>{"--to", c.output} + c.options;

  const ToolRun raw =
      runTool(common + std::vector<std::string>{"--raw", "--out", "out.raw"}, dir.path());
  ASSERT_EQ(raw.exitStatus, 0) << raw.err;
  EXPECT_EQ(raw.err, "");
  EXPECT_EQ(readFile(dir / "out.raw"), expected);

  const ToolRun png = runTool(common + std::vector<std::string>{"--out", "out.png"}, dir.path());
  ASSERT_EQ(png.exitStatus, 0) << png.err;
  const std::vector<Picture> pictures = picturesOf(c.output, expected, c.width, c.height);
  const std::vector<std::string> files{"out.png", "out-intensity.png"};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const PngImage image = readPng(dir / files[i]);
    EXPECT_EQ(image.width, static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(image.height, static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(image.channels, pictures[i].channels);
    EXPECT_EQ(image.pixels, pictures[i].pixels);
  }
  // Nothing else is left in the directory: no temporary files.
  std::vector<std::string> left{"in.raw", "out.raw"};
  left.insert(left.end(), files.begin(),
              files.begin() + static_cast<std::ptrdiff_t>(pictures.size()));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(dir.entries(), left);
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  // YUV and RGB24: widths are pixels, a multiple of the 4-pixel uyyvyy group.
  for (const char* format : {"uyvy", "uyyvyy", "uyv", "rgb24"})
    for (const char* output : {"grey", "rgb"}) cases.push_back(conversion(format, output, 12, 5));
  cases.push_back(
      conversion("rgb24", "grey", 9, 4, 0, {"--weights", "0.2,0.3,0.5"}, {{0.2, 0.3, 0.5}}));

  const Parameters balanced{{0.25, 0.5, 0.25}, {1.5, 1.0, 2.0}};
  const std::vector<std::string> balancedOptions{"--weights", "0.25,0.5,0.25", "--gains",
                                                 "1.5,1,2"};
  for (std::int32_t t = 0; t < 4; ++t) {
    // Odd sizes: last column and row fall on the other phase.
    cases.push_back(
        conversion("bayer", "grey", 13, 7, t, {"--weights", "0.25,0.5,0.25"}, {{0.25, 0.5, 0.25}}));
    for (const char* output : {"rgb", "rgb565", "rgb32"})
      cases.push_back(conversion("bayer", output, 13, 7, t));
    cases.push_back(conversion("bayer", "rgbi", 13, 7, t, balancedOptions, balanced));
    // By chunks and while arriving the planes equal the whole-frame export's.
    cases.push_back(conversion("bayer", "rgbi", 13, 7, t,
                               balancedOptions + std::vector<std::string>{"--chunk-rows", "3"},
                               balanced));
    cases.push_back(conversion("bayer", "rgbi", 13, 7, t,
                               balancedOptions + std::vector<std::string>{"--arriving", "3"},
                               balanced));
  }
  for (const char* rows : {"2", "4", "7", "100"})
    cases.push_back(conversion("bayer", "rgbi", 11, 7, 2, {"--chunk-rows", rows}));
  for (const char* rows : {"1", "2", "6", "100"})
    cases.push_back(conversion("bayer", "rgbi", 11, 8, 1, {"--arriving", rows}));
  // The default weights for the Bayer greyscale and a single-row frame.
  cases.push_back(conversion("bayer", "grey", 16, 9, 3));
  cases.push_back(conversion("bayer", "rgbi", 10, 2, 0, {"--chunk-rows", "2"}));
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EachFormatAndOutput, ToolConversion, testing::ValuesIn(allCases()),
                         caseName);

// --portable vetoes the accelerated paths, so its output is the library's
// with every typed export vetoed; without it, the library's with none.
// The width suits the accelerated kernels.
TEST(ToolPortable, MatchesTheLibraryWithAndWithoutTheVeto) {
  for (const char* output : {"grey", "rgb", "rgb565", "rgb32"}) {
    SCOPED_TRACE(output);
    const TempDir dir;
    const RawFrame frame = randomFrame("bayer", 64, 6, 0, 1);
    writeFile(dir / "in.raw", frame.bytes);
    const std::vector<std::string> args =
        frameArguments(frame) + std::vector<std::string>{"--to", output, "--raw"};
    ASSERT_EQ(runTool(args + std::vector<std::string>{"--out", "fast.raw"}, dir.path()).exitStatus,
              0);
    ASSERT_EQ(
        runTool(args + std::vector<std::string>{"--portable", "--out", "portable.raw"}, dir.path())
            .exitStatus,
        0);
    EXPECT_EQ(readFile(dir / "fast.raw"), libraryOutput(frame, output));
    const std::vector<std::string> names = typedExportNames();
    const pxltest::HookRecorder veto(std::set<std::string>(names.begin(), names.end()));
    EXPECT_EQ(readFile(dir / "portable.raw"), libraryOutput(frame, output));
  }
}

// --threads N converts by bands on N threads (0: one per processor
// thread); the output is the library's one-call output, for every format
// and output, on frames tall enough to be cut into several bands.
TEST(ToolThreads, BandsGiveTheLibrarysOutput) {
  struct Run {
    const char* format;
    const char* output;
    std::int32_t width;
  };
  const Run runs[] = {
      {"uyvy", "grey", 40},    {"uyyvyy", "rgb", 40},  {"uyv", "rgb", 40},
      {"rgb24", "grey", 40},   {"bayer", "grey", 64},  {"bayer", "rgb", 37},
      {"bayer", "rgb565", 64}, {"bayer", "rgb32", 64}, {"bayer", "rgbi", 37},
  };
  for (const Run& r : runs)
    for (const char* threads : {"3", "0"}) {
      SCOPED_TRACE(std::string(r.format) + " to " + r.output + ", --threads " + threads);
      const TempDir dir;
      const RawFrame frame = randomFrame(r.format, r.width, 45, 2, 3);
      writeFile(dir / "in.raw", frame.bytes);
      const ToolRun run = runTool(
          frameArguments(frame) + std::vector<std::string>{"--to", r.output, "--threads", threads,
                                                           "--raw", "--out", "out.raw"},
          dir.path());
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_EQ(readFile(dir / "out.raw"), libraryOutput(frame, r.output));
    }
}

}  // namespace
}  // namespace tooltest
