// Reading frames from standard input and files, --time and --help.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "library_outputs.h"
#include "tool_process.h"

namespace tooltest {
namespace {

// Arguments for converting `f` to raw rgb; the caller appends --out. The pattern is fixed, so `f`
// must be made with pattern type 2 (bggr), and no --stride is given, so its rows must have no
// padding.
std::vector<std::string> bayerFrame(const RawFrame& f, const std::string& in) {
  return {"--in",      in,
          "--format",  "bayer",
          "--pattern", "bggr",
          "--width",   std::to_string(f.width),
          "--height",  std::to_string(f.height),
          "--to",      "rgb",
          "--raw"};
}

// The right operand has to be spelled as a std::vector where this is used, because a braced list
// cannot stand beside an operator. Taking `a` by value leaves the caller's list unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Holds a file open for reading until the end of the scope. The read position belongs to the open
// file, so whatever one run consumes is gone for the next run given the same descriptor, and for
// the test itself.
class FileDescriptor {
 public:
  explicit FileDescriptor(const std::filesystem::path& path) : fd_(open(path.c_str(), O_RDONLY)) {}
  ~FileDescriptor() { close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Each run takes exactly one frame from the stream, so two runs sharing one
// standard input convert two consecutive frames.
TEST(ToolInput, StandardInputGivesOneFrameToEachRun) {
  const TempDir dir;
  const RawFrame first = randomFrame("bayer", 10, 5, 0, 2);
  const RawFrame second = randomFrame("bayer", 10, 5, 0, 2);
  std::vector<unsigned char> stream = first.bytes;
  stream.insert(stream.end(), second.bytes.begin(), second.bytes.end());
  writeFile(dir / "frames.raw", stream);
  // Opened once for all three runs: they start at bytes 0, 50 and 100 of a 100-byte file. Opening
  // it anew for each run would give every run the first frame.
  const FileDescriptor input(dir / "frames.raw");
  ASSERT_EQ(runTool(bayerFrame(first, "-") + std::vector<std::string>{"--out", "1.raw"}, dir.path(),
                    input.get())
                .exitStatus,
            0);
  // This run gets the second frame only if the first one read no further than its own 50 bytes;
  // reading ahead into a buffer would break it.
  ASSERT_EQ(runTool(bayerFrame(second, "-") + std::vector<std::string>{"--out", "2.raw"},
                    dir.path(), input.get())
                .exitStatus,
            0);
  EXPECT_EQ(readFile(dir / "1.raw"), libraryOutput(first, "rgb"));
  EXPECT_EQ(readFile(dir / "2.raw"), libraryOutput(second, "rgb"));

  // The stream is now empty: a third run finds no frame.
  const ToolRun third = runTool(bayerFrame(first, "-") + std::vector<std::string>{"--out", "3.raw"},
                                dir.path(), input.get());
  EXPECT_EQ(third.exitStatus, 1);
  // 10 * 5 pixels of one byte each make the 50 bytes; 0 is what was left after two frames.
  EXPECT_EQ(third.err,
            "pxl-convert: standard input ends after 0 bytes, but a 10x5 bayer bggr, "
            "stride 10 frame needs 50 bytes\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "3.raw"));
}

// A stream holds frames one after another: the bytes after the frame are
// left for the next reader. (A regular file named by --in must hold one
// frame exactly: refusals_test.cpp.)
TEST(ToolInput, BytesAfterTheFrameAreLeftInTheStream) {
  const TempDir dir;
  const RawFrame frame = randomFrame("bayer", 10, 5, 0, 2);
  std::vector<unsigned char> longer = frame.bytes;
  // 50 bytes of frame and 7 of another value, which can be told from the end of the file.
  longer.resize(longer.size() + 7, 0xEE);
  writeFile(dir / "in.raw", longer);
  const FileDescriptor input(dir / "in.raw");
  ASSERT_EQ(runTool(bayerFrame(frame, "-") + std::vector<std::string>{"--out", "out.raw"},
                    dir.path(), input.get())
                .exitStatus,
            0);
  EXPECT_EQ(readFile(dir / "out.raw"), libraryOutput(frame, "rgb"));
  unsigned char rest[8];
  // The buffer has room for 8 bytes, so a result of 7 shows that exactly the tail is left: fewer
  // would mean that the tool read too far, and 8 that it stopped short of the frame's end.
  EXPECT_EQ(::read(input.get(), rest, sizeof rest), 7);
  EXPECT_EQ(rest[0], 0xEE);
}

// The --time line names the export, what ran it and the frame.
struct TimeCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // Added after the fixed geometry and --time.
  std::vector<std::string> options;
  // Characters special to a regular expression need escaping, as the plus sign between two export
  // names does.
  const char* ran;  // a regular expression
};

// GoogleTest finds this by argument type and shows the name in place of the struct's raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class ToolTime : public testing::TestWithParam<TimeCase> {};

TEST_P(ToolTime, PrintsWhatRanMedianAndThroughputAndWritesOnlyWhatIsAsked) {
  const TimeCase& c = GetParam();
  const TempDir dir;
  // Neither --in nor --out is passed, so the run needs no input file and has been asked for no
  // output file.
  const ToolRun timed =
      runTool(std::vector<std::string>{"--format", "bayer", "--pattern", "rggb", "--width", "64",
                                       "--height", "32", "--time"} +
                  c.options,
              dir.path());
  ASSERT_EQ(timed.exitStatus, 0) << timed.err;
  EXPECT_EQ(timed.err, "");
  // regex_match must cover the entire output, so an additional line before or after the timing
  // line fails the test. The stride equals the width because a bayer pixel is one byte.
  EXPECT_TRUE(std::regex_match(
      timed.out,
      std::regex(std::string(c.ran) + " \\(64x32 bayer rggb, stride 64\\): "
                                      "median [0-9.]+ ms of [0-9]+ runs, [0-9.]+ MP/s\n")))
      << timed.out;
  EXPECT_TRUE(dir.entries().empty());
}

// One thread is reported as a plain call, while 0 threads gives a count that depends on the
// machine, hence the pattern for a positive number. Neither 5 nor 7 divides the 32 rows: chunks of
// 5 leave 2 rows over, and 7 at a time leave 4.
INSTANTIATE_TEST_SUITE_P(
    EachWayOfRunning, ToolTime,
    testing::Values(
        TimeCase{"OneCall", {"--to", "rgb32"}, "pxl_convertBayer8ToPacked32Typed, one call"},
        TimeCase{"OneThreadIsOneCall",
                 {"--to", "grey", "--threads", "1"},
                 "pxl_convertBayer8ToGreyscaleTyped, one call"},
        TimeCase{"Bands",
                 {"--to", "rgb", "--threads", "3"},
                 "pxl_convertBayer8ToRGBTyped, the band layer on 3 threads"},
        TimeCase{"EveryProcessor",
                 {"--to", "rgb", "--threads", "0"},
                 "pxl_convertBayer8ToRGBTyped, the band layer on [1-9][0-9]* threads"},
        TimeCase{"Chunks",
                 {"--to", "rgbi", "--chunk-rows", "5"},
                 "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk, chunks of 5 rows"},
        TimeCase{"Arriving",
                 {"--to", "rgbi", "--arriving", "7"},
                 "pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing \\+ "
                 "pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing, partial processing, 7 "
                 "rows at a time"}),
    [](const testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

TEST(ToolHelp, DescribesTheOptions) {
  const TempDir dir;
  const ToolRun help = runTool({"--help"}, dir.path());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.err, "");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(help.out.rfind("Usage: pxl-convert", 0), 0u);
  // The two spaces before and the one after each name keep a longer option from standing in for a
  // shorter one: "--raw-out" does not satisfy the search for "--raw".
  for (const char* option : {"--in", "--format", "--width", "--height", "--stride", "--pattern",
                             "--to", "--raw", "--weights", "--gains", "--chunk-rows",
                             "--arriving", "--threads", "--portable", "--time", "--demo", "--save-input",
                             "--frames", "--skip", "--quiet", "--raw-out", "--packing", "--bits",
                             "--black", "--white", "--depth", "--scale16"})
    EXPECT_NE(help.out.find(std::string("  ") + option + " "), std::string::npos) << option;
  // Checked apart from the list because its short form comes first on the line.
  EXPECT_NE(help.out.find("  -o, --out "), std::string::npos);
}

}  // namespace
}  // namespace tooltest
