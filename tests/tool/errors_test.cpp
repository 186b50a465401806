// Every error: one line on standard error naming the problem (and the
// library's status name where the library refused), a nonzero exit, and
// nothing left in the working directory, not even a temporary file.
#include <gtest/gtest.h>

#include "tool_process.h"

namespace tooltest {
namespace {

// Feeds the tool a table of command lines that must fail and checks how each one fails. Rows go
// from errorCases() through gtest's parameters into a single test body, so a new error needs only
// a new row. Each row runs in a temporary directory of its own, prepared with the same file and
// two directories, which some rows name by relative path. Rows therefore share nothing and may run
// in any order. Several expected messages hold numbers worked out from the size that scene() adds
// and from the length of the prepared file, so these have to change together.
struct ErrorCase {
  // Becomes part of the gtest test name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  std::vector<std::string> arguments;
  std::string message;  // the line must contain it
  // In this table 2 stands for a command line refused for what it says, and 1 for a failure met
  // while carrying it out: a file that cannot be read or written, or a library call that refuses
  // its arguments.
  int exitStatus;
};

// Found by gtest through the argument's namespace; a failing case then shows its command line
// instead of the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  for (const std::string& a : c.arguments) *os << a << " ";
}

// Puts a small valid size in front of a row's own options. Rows that test --width or --height
// spell out their arguments instead, because a second --width would be reported as a repeated
// option and hide the error they are after.
std::vector<std::string> scene(std::vector<std::string> more) {
  // Expected messages depend on this size. A row of 16 uyvy pixels takes 32 bytes, so a stride of
  // 31 is one byte short; a 16x8 bayer frame at stride 16 takes 128 bytes, more than the 100 in
  // short.raw. The width is also a multiple of 4, so it does not trip the check for whole pixel
  // groups.
  std::vector<std::string> args{"--width", "16", "--height", "8"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid and does not depend on the order in which globals are initialised.
const std::vector<ErrorCase>& errorCases() {
  // Each row should break one rule only, so that its message cannot come from another check. The
  // weights -0.5, 1 and 0.5 sum to 1, which leaves the negative value as the sole fault, while 0.5
  // three times sums to 1.5 with no negative value. 4294967296 is 2^32, just past what 32 bits can
  // hold. The oversized frame has 100000 x 3 = 300000 bytes a row, or 30,000,000,000 in all.
  // Widths 10 and 130 each leave 2 pixels over after whole groups of 4.
  static const std::vector<ErrorCase> cases{
      {"UnknownOption", {"--frobnicate"}, "unknown option '--frobnicate' (see --help)", 2},
      {"StrayArgument", {"frame.raw"}, "unexpected argument 'frame.raw'", 2},
      {"MissingValue", {"--out", "o.png", "--format"}, "--format needs a value", 2},
      {"ValueForAFlag", {"--help=yes"}, "--help takes no value", 2},
      {"RepeatedOption", scene({"--format", "uyv", "--out", "a.png", "--out", "o.png"}),
       "--out is given more than once", 2},
      {"RepeatedFlag", scene({"--format", "uyv", "--raw", "--out", "o.raw", "--raw"}),
       "--raw is given more than once", 2},
      {"RepeatedHelp", {"-h", "--help"}, "--help is given more than once", 2},
      {"RepeatedAfterEquals", scene({"--format=uyv", "--format", "uyv", "--out", "o.png"}),
       "--format is given more than once", 2},
      {"TwoOutputsToStandardOutput",
       scene({"--format", "uyv", "--out", "-", "--save-input", "-"}),
       "--out and --save-input cannot both write to standard output ('-')", 2},
      {"TwoPicturesToStandardOutput",
       scene({"--format", "bayer", "--pattern", "rggb", "--to", "rgbi", "--out", "-"}),
       "--to rgbi writes two PNG files (colour and intensity), not one to standard output", 2},
      {"NoFormat", scene({"--out", "o.png"}), "--format is needed", 2},
      {"UnknownFormat", scene({"--format", "yuyv", "--out", "o.png"}),
       "unknown --format 'yuyv' (choose uyvy, uyyvyy, uyv, rgb24 or bayer, or a raw format: "
       "bayer_rggb12p, mono12p, raw and more in --help)", 2},
      {"UnknownOutput", scene({"--format", "uyvy", "--to", "hsv", "--out", "o.png"}),
       "unknown --to 'hsv' (choose grey, rgb, rgb565, rgb32, rgbi or samples)", 2},
      {"OutputNotOffered", scene({"--format", "uyvy", "--to", "rgb565", "--out", "o.png"}),
       "--format uyvy offers --to grey or rgb, not rgb565", 2},
      {"UnknownPattern", scene({"--format", "bayer", "--pattern", "rgbg", "--out", "o.png"}),
       "unknown --pattern 'rgbg' (choose grbg, rggb, bggr or gbrg, or mono for raw formats)", 2},
      {"BayerWithoutPattern", scene({"--format", "bayer", "--out", "o.png"}),
       "--format bayer needs --pattern (grbg, rggb, bggr or gbrg)", 2},
      {"PatternWithoutBayer", scene({"--format", "uyv", "--pattern", "rggb", "--out", "o.png"}),
       "--pattern applies only to --format bayer", 2},
      {"NotANumber",
       {"--format", "uyv", "--width", "12x", "--out", "o.png"},
       "--width needs a 32-bit integer, not '12x'",
       2},
      {"NumberOutOfRange",
       {"--format", "uyv", "--height", "4294967296", "--out", "o.png"},
       "--height needs a 32-bit integer, not '4294967296'",
       2},
      {"ZeroWidth",
       {"--format", "uyv", "--width", "0", "--out", "o.png"},
       "--width must be at least 1, not 0",
       2},
      {"NegativeHeight",
       {"--format", "uyv", "--height", "-3", "--out", "o.png"},
       "--height must be at least 1, not -3",
       2},
      {"WidthNotWholeGroups",
       {"--format", "uyyvyy", "--width", "10", "--out", "o.png"},
       "--width 10 is not a multiple of 4 pixels, as uyyvyy rows are made of groups of 4 pixels",
       2},
      {"StrideShorterThanRow", scene({"--format", "uyvy", "--stride", "31", "--out", "o.png"}),
       "--stride 31 is shorter than a row of 16 uyvy pixels (32 bytes)", 2},
      {"FrameTooLarge",
       {"--format", "rgb24", "--width", "100000", "--height", "100000", "--out", "o.png"},
       "a 100000x100000 rgb24, stride 300000 frame is too large",
       2},
      {"MalformedWeights",
       scene({"--format", "rgb24", "--to", "grey", "--weights", "1,2", "--out", "o.png"}),
       "--weights needs three finite numbers R,G,B, not '1,2'", 2},
      {"WeightsDoNotApply",
       scene({"--format", "uyvy", "--to", "grey", "--weights", "1,0,0", "--out", "o.png"}),
       "--weights does not apply to uyvy to grey", 2},
      {"GainsDoNotApply",
       scene({"--format", "bayer", "--pattern", "rggb", "--gains", "1,1,1", "--out", "o.png"}),
       "--gains does not apply to bayer to rgb", 2},
      {"ChunksNeedRgbi",
       scene({"--format", "bayer", "--pattern", "rggb", "--chunk-rows", "4", "--out", "o.png"}),
       "--chunk-rows applies only to --format bayer --to rgbi", 2},
      {"ChunkOfOneRow",
       scene({"--format", "bayer", "--pattern", "rggb", "--to", "rgbi", "--chunk-rows", "1",
              "--out", "o.png"}),
       "--chunk-rows must be at least 2, not 1", 2},
      {"ArrivingNoRows",
       scene({"--format", "bayer", "--pattern", "rggb", "--to", "rgbi", "--arriving", "0", "--out",
              "o.png"}),
       "--arriving must be at least 1, not 0", 2},
      {"ChunksAndArriving",
       scene({"--format", "bayer", "--pattern", "rggb", "--to", "rgbi", "--arriving", "2",
              "--chunk-rows", "2", "--out", "o.png"}),
       "--chunk-rows and --arriving exclude each other", 2},
      {"NegativeThreads", scene({"--format", "uyv", "--threads", "-1", "--out", "o.png"}),
       "--threads must be at least 0, not -1", 2},
      {"ThreadsWithChunks",
       scene({"--format", "bayer", "--pattern", "rggb", "--to", "rgbi", "--chunk-rows", "2",
              "--threads", "4", "--out", "o.png"}),
       "--threads does not apply to --chunk-rows", 2},
      {"ThreadsWhileArriving",
       scene({"--format", "bayer", "--pattern", "rggb", "--to", "rgbi", "--arriving", "2",
              "--threads", "4", "--out", "o.png"}),
       "--threads does not apply to --arriving", 2},
      {"RawWithoutOut", scene({"--format", "uyv", "--raw", "--time"}), "--raw needs --out", 2},
      {"NothingToDo", scene({"--format", "uyv"}),
       "nothing to do: give --out FILE, --time or --save-input FILE", 2},
      {"InputWithoutSize",
       {"--format", "uyv", "--in", "short.raw", "--out", "o.png"},
       "--in needs --width and --height",
       2},
      {"InputWithWidthOnly",
       {"--format", "uyv", "--in", "short.raw", "--width", "12", "--out", "o.png"},
       "--in needs --width and --height",
       2},
      {"InputWithHeightOnly",
       {"--format", "uyv", "--in", "short.raw", "--height", "4", "--out", "o.png"},
       "--in needs --width and --height",
       2},
      {"MissingInput", scene({"--format", "uyv", "--in", "absent.raw", "--out", "o.png"}),
       "cannot open input 'absent.raw': No such file or directory", 1},
      {"ShortInput",
       scene({"--format", "bayer", "--pattern", "gbrg", "--in", "short.raw", "--out", "o.png"}),
       "input 'short.raw' holds 100 bytes, but a 16x8 bayer gbrg, stride 16 frame needs 128 "
       "bytes",
       1},
      {"OutputDirectoryMissing", scene({"--format", "uyv", "--out", "absent/o.png"}),
       "cannot write 'absent/o.png': No such file or directory", 1},
      {"OutputIsADirectory", scene({"--format", "uyv", "--out", "directory"}),
       "cannot write 'directory': Is a directory", 1},
      // The colour picture is complete and renamed first; when the intensity
      // plane cannot take its name, the colour picture goes too.
      {"SecondOutputUnwritable",
       scene({"--format", "bayer", "--pattern", "rggb", "--to", "rgbi", "--out", "blocked.png"}),
       "cannot write 'blocked-intensity.png': Is a directory", 1},
      {"SavedInputUnwritable",
       scene({"--format", "uyv", "--out", "o.png", "--save-input", "absent/in.raw"}),
       "cannot write 'absent/in.raw': No such file or directory", 1},
      {"LibraryWeightSum",
       scene({"--format", "bayer", "--pattern", "rggb", "--to", "grey", "--weights", "0.5,0.5,0.5",
              "--out", "o.png"}),
       "pxl_convertBayer8ToGreyscaleTyped failed with errWeightSum (0x80000B45): the three "
       "greyscale "
       "weights do not sum to 1 within 1e-6",
       1},
      {"LibraryNegativeWeight",
       scene({"--format", "bayer", "--pattern", "rggb", "--to", "grey", "--weights", "-0.5,1,0.5",
              "--out", "o.png"}),
       "pxl_convertBayer8ToGreyscaleTyped failed with errNegativeWeight (0x80000B44)", 1},
      {"LibraryIntensityWeights",
       scene({"--format", "bayer", "--pattern", "grbg", "--to", "rgbi", "--weights", "0.5,0.5,0.5",
              "--out", "o.png"}),
       "pxl_convertBayer8ToWhiteBalancedRGBITyped failed with errIntensityWeightSum (0x80000B47)",
       1},
      {"LibraryIntensityWeightsByChunks",
       scene({"--format", "bayer", "--pattern", "grbg", "--to", "rgbi", "--chunk-rows", "3",
              "--weights", "0.5,0.5,0.5", "--out", "o.png"}),
       "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk failed with errIntensityWeightSum", 1},
      {"LibraryIntensityWeightsArriving",
       scene({"--format", "bayer", "--pattern", "grbg", "--to", "rgbi", "--arriving", "3",
              "--weights", "0.5,0.5,0.5", "--out", "o.png"}),
       "pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing failed with errIntensityWeightSum",
       1},
      {"DemoWithSingleOptions",
       {"--demo", "pictures", "--format", "uyvy"},
       "--format does not apply to --demo",
       2},
      {"DemoWidthNotWholeGroups",
       {"--demo", "pictures", "--width", "130"},
       "--width 130 is not a multiple of 4 pixels",
       2},
      {"DemoDirectoryUnwritable",
       {"--demo", "short.raw/pictures", "--width", "16", "--height", "8"},
       "cannot create directory 'short.raw/pictures'",
       1},
  };
  return cases;
}

class ToolError : public testing::TestWithParam<ErrorCase> {};

// The order matters: prepare the directory, list it, run the tool, then list it again. The checks
// after the run are all EXPECT, so a wrong exit status does not hide what the message and the
// directory looked like.
TEST_P(ToolError, OneLineNonzeroExitNothingLeft) {
  const ErrorCase& c = GetParam();
  const TempDir dir;
  // Serves two kinds of row: as input it is 28 bytes short of the 128-byte bayer frame, and as a
  // regular file it makes the directory short.raw/pictures impossible to create.
  writeFile(dir / "short.raw", std::vector<unsigned char>(100, 7));
  // The target for the row that gives a directory as --out.
  std::filesystem::create_directory(dir / "directory");
  // Takes the name that --out blocked.png leads to for the intensity picture, so the first output
  // can be written and the second cannot.
  std::filesystem::create_directory(dir / "blocked-intensity.png");
  // Listed after the preparation, so the prepared entries count as expected and anything the tool
  // adds or removes shows up as a difference.
  const std::vector<std::string> before = dir.entries();

  const ToolRun run = runTool(c.arguments, dir.path());
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix: the result is 0 or npos.
  EXPECT_EQ(run.err.rfind("pxl-convert: ", 0), 0u) << run.err;
  // A substring is enough, which lets a row leave out the end of a long message, such as the
  // explanation after a library status.
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  // Exactly one newline here, and a newline as the last character below, together mean a single
  // complete line.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.err.back(), '\n');
  EXPECT_EQ(dir.entries(), before);
  // The two prepared directories are also checked from inside, so that a temporary file left in
  // one of them, next to the name that could not be taken, is noticed.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "directory"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "blocked-intensity.png"));
}

INSTANTIATE_TEST_SUITE_P(EachError, ToolError, testing::ValuesIn(errorCases()),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                           // Names each test after its row instead of its index, as in
                           // EachError/ToolError.OneLineNonzeroExitNothingLeft/ShortInput, so a
                           // filter for one row still works after rows are added above it.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tooltest
