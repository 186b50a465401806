// What the tool refuses so that no data is lost: an output that is the
// input or another output (by any name), an input file that is not one
// frame, numbers that mean nothing (not-a-number, infinities, trailing
// text), empty file names, and a huge declared frame that a short input
// cannot fill. Each refusal is one line naming what clashes, and every
// file in the working directory keeps its bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <map>

#include "library_outputs.h"
#include "tool_process.h"

namespace tooltest {
namespace {

// The frame in.raw holds: 16 x 8 rggb, 128 bytes.
std::vector<std::string> frameIn(const std::string& in) {
  // Both the pattern and the size are spelled out, so a case only appends what it is about.
  // Passing "-" instead of a file name makes the tool read standard input.
  return {"--in", in, "--format", "bayer", "--pattern", "rggb", "--width", "16", "--height", "8"};
}

// A braced list cannot be an operand of +, so the cases spell out std::vector<std::string>{...} on
// the right. The left side is taken by value, so the temporary from frameIn is moved in and
// extended, not copied.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One command line and the failure it must give. Cases are written as positional braces, so the
// order of the fields matters, and a case that leaves out the last one gets false.
struct Refusal {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> named;  // the line must contain each
  // In these cases 2 goes with arguments refused for what they say or name, and 1 with an input
  // file whose size does not fit the frame.
  int exitStatus;
  bool standardInputIsTheFrame = false;  // standard input reads in.raw
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// A failing case then shows its command line, in which an empty argument appears only as an extra
// space.
void PrintTo(const Refusal& c, std::ostream* os) {
  for (const std::string& a : c.arguments) *os << a << " ";
}

const std::vector<Refusal>& refusals() {
  // The names rely on the files the test body creates. For example, --to rgbi with --out frame.png
  // also writes frame-intensity.png, which is there a link to in.raw. By contrast new.raw does not
  // exist, so that clash has to be found from the path, not from an existing file. The size cases
  // work out as 16 x 7 = 112 bytes for bayer and 32 x 8 = 256 for uyvy, against the 128 in in.raw.
  static const std::vector<Refusal> cases{
      // An output that is the input.
      {"OutIsTheInput", frameIn("in.raw") + std::vector<std::string>{"--raw", "--out", "in.raw"},
       {"--in 'in.raw' and --out 'in.raw' name the same file"}, 2},
      {"OutIsAHardLinkToTheInput",
       frameIn("in.raw") + std::vector<std::string>{"--raw", "--out", "hard.raw"},
       {"--in 'in.raw' and --out 'hard.raw' name the same file"}, 2},
      {"OutIsASymbolicLinkToTheInput",
       frameIn("in.raw") + std::vector<std::string>{"--raw", "--out", "soft.raw"},
       {"--in 'in.raw' and --out 'soft.raw' name the same file"}, 2},
      {"OutIsTheInputByAnotherPath",
       frameIn("in.raw") + std::vector<std::string>{"--raw", "--out", "sub/../in.raw"},
       {"--in 'in.raw' and --out 'sub/../in.raw' name the same file"}, 2},
      {"PngOutIsTheInput", frameIn("in.raw") + std::vector<std::string>{"--out", "in.raw"},
       {"--in 'in.raw' and --out 'in.raw'"}, 2},
      {"IntensityPictureIsTheInput",
       frameIn("frame-intensity.png") +
           std::vector<std::string>{"--to", "rgbi", "--out", "frame.png"},
       {"--in 'frame-intensity.png' and --out's picture 'frame-intensity.png' name the same "
        "file"},
       2},
      {"OutIsTheStandardInputFile",
       frameIn("-") + std::vector<std::string>{"--raw", "--out", "in.raw"},
       {"--in '-' and --out 'in.raw' name the same file"}, 2, true},
      {"SavedInputIsTheInput",
       frameIn("in.raw") + std::vector<std::string>{"--save-input", "hard.raw"},
       {"--in 'in.raw' and --save-input 'hard.raw' name the same file"}, 2},
      // Two outputs that are one file.
      {"SavedInputIsTheOut",
       frameIn("in.raw") + std::vector<std::string>{"--raw", "--out", "o.raw", "--save-input",
                                                    "o.raw"},
       {"--out 'o.raw' and --save-input 'o.raw' name the same file"}, 2},
      {"SavedInputIsTheNewOutByAnotherPath",
       frameIn("in.raw") + std::vector<std::string>{"--raw", "--out", "new.raw", "--save-input",
                                                    "./sub/../new.raw"},
       {"--out 'new.raw' and --save-input './sub/../new.raw' name the same file"}, 2},
      {"SavedInputIsTheIntensityPicture",
       {"--format", "bayer", "--pattern", "grbg", "--width", "16", "--height", "8", "--to", "rgbi",
        "--out", "o.png", "--save-input", "o-intensity.png"},
       {"'o-intensity.png' and --save-input 'o-intensity.png' name the same file"}, 2},
      {"SavedInputIsALinkToTheOut",
       {"--format", "uyv", "--width", "16", "--height", "8", "--out", "existing.png",
        "--save-input", "existing-link.png"},
       {"--out 'existing.png' and --save-input 'existing-link.png' name the same file"}, 2},
      // An input file that is not one frame.
      {"InputLongerThanTheFrame",
       {"--in", "in.raw", "--format", "bayer", "--pattern", "rggb", "--width", "16", "--height",
        "7", "--out", "o.png"},
       {"input 'in.raw' holds 128 bytes, but a 16x7 bayer rggb, stride 16 frame needs 112 bytes"},
       1},
      {"InputShorterThanTheFrame",
       {"--in", "in.raw", "--format", "uyvy", "--width", "16", "--height", "8", "--out", "o.png"},
       {"input 'in.raw' holds 128 bytes, but a 16x8 uyvy, stride 32 frame needs 256 bytes"}, 1},
      // Numbers that mean nothing here.
      {"GainNotANumber",
       frameIn("in.raw") + std::vector<std::string>{"--to", "rgbi", "--gains", "nan,1,1", "--out",
                                                    "o.png"},
       {"--gains needs three finite numbers R,G,B, not 'nan,1,1'"}, 2},
      {"GainInfinite",
       frameIn("in.raw") + std::vector<std::string>{"--to", "rgbi", "--gains", "1,inf,1", "--out",
                                                    "o.png"},
       {"--gains needs three finite numbers R,G,B, not '1,inf,1'"}, 2},
      {"WeightNegativeInfinite",
       frameIn("in.raw") + std::vector<std::string>{"--to", "grey", "--weights", "1,0,-infinity",
                                                    "--out", "o.png"},
       {"--weights needs three finite numbers R,G,B, not '1,0,-infinity'"}, 2},
      {"WeightNotANumber",
       {"--format", "rgb24", "--width", "16", "--height", "8", "--to", "grey", "--weights",
        "NAN,0.5,0.5", "--out", "o.png"},
       {"--weights needs three finite numbers R,G,B, not 'NAN,0.5,0.5'"}, 2},
      {"TextAfterTheWidth",
       {"--in", "in.raw", "--format", "bayer", "--pattern", "rggb", "--width", "640x", "--height",
        "8", "--out", "o.png"},
       {"--width needs a 32-bit integer, not '640x'"}, 2},
      {"FractionalStride",
       frameIn("in.raw") + std::vector<std::string>{"--stride", "16.0", "--out", "o.png"},
       {"--stride needs a 32-bit integer, not '16.0'"}, 2},
      {"TextAfterTheGains",
       frameIn("in.raw") + std::vector<std::string>{"--to", "rgbi", "--gains", "1,1,1x", "--out",
                                                    "o.png"},
       {"--gains needs three finite numbers R,G,B, not '1,1,1x'"}, 2},
      // Empty file names.
      {"EmptyOut", frameIn("in.raw") + std::vector<std::string>{"--out", ""},
       {"--out needs a file name, not ''"}, 2},
      {"EmptyOutAfterEquals", frameIn("in.raw") + std::vector<std::string>{"--out="},
       {"--out needs a file name, not ''"}, 2},
      {"EmptySavedInput",
       frameIn("in.raw") + std::vector<std::string>{"--out", "o.png", "--save-input", ""},
       {"--save-input needs a file name, not ''"}, 2},
      {"EmptyIn", {"--in", "", "--format", "uyv", "--out", "o.png"},
       {"--in needs a file name, not ''"}, 2},
      {"EmptyDemoDirectory", {"--demo", ""}, {"--demo needs a file name, not ''"}, 2},
  };
  return cases;
}

// Every regular file below `dir` and its bytes.
std::map<std::string, std::vector<unsigned char>> contentsOf(const std::filesystem::path& dir) {
  std::map<std::string, std::vector<unsigned char>> files;
  // is_regular_file follows symbolic links, so a link to a file is listed under its own name with
  // its target's bytes. In the refusal test this gives six keys: in.raw, hard.raw, soft.raw,
  // frame-intensity.png, existing.png and existing-link.png.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), dir).string()] = readFile(entry.path());
  return files;
}

// The instantiation's prefix makes this suite EachRefusal/ToolRefusal, so the plain TEST further
// down can use the name ToolRefusal without this fixture.
class ToolRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ToolRefusal, OneLineNamingBothAndEveryFileKept) {
  const Refusal& c = GetParam();
  const TempDir dir;
  writeFile(dir / "in.raw", randomFrame("bayer", 16, 8, 0, 1).bytes);
  std::filesystem::create_hard_link(dir / "in.raw", dir / "hard.raw");
  // A relative target is resolved from the directory of the link, so it holds whatever the working
  // directory of the test process is.
  std::filesystem::create_symlink("in.raw", dir / "soft.raw");
  std::filesystem::create_symlink("in.raw", dir / "frame-intensity.png");
  // sub/../in.raw resolves only if sub exists, since the system looks up each part of a path in
  // turn.
  std::filesystem::create_directory(dir / "sub");
  writeFile(dir / "existing.png", std::vector<unsigned char>(33, 0x5A));
  std::filesystem::create_symlink("existing.png", dir / "existing-link.png");
  // Both snapshots come after the last setup step and before the run, so any difference later is
  // the tool's doing.
  const std::vector<std::string> entries = dir.entries();
  const auto contents = contentsOf(dir.path());

  // The tool sees only '-' as the input's name here, so it can tell that this is in.raw only from
  // the open descriptor. For the other cases -1 stands for no descriptor.
  const int input = c.standardInputIsTheFrame ? ::open((dir / "in.raw").c_str(), O_RDONLY) : -1;
  const ToolRun run = runTool(c.arguments, dir.path(), input);
  if (input >= 0) ::close(input);

  EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
  // With a start position of 0, rfind can match only at the very beginning, so this checks a
  // prefix.
  EXPECT_EQ(run.err.rfind("pxl-convert: ", 0), 0u) << run.err;
  for (const std::string& part : c.named)
    EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
  // Counting newlines also fails a message that lacks its final one.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.out, "");
  // Compares names, which shows a new output left behind; the next check compares bytes, which
  // shows an existing file overwritten, also through a link.
  EXPECT_EQ(dir.entries(), entries);
  EXPECT_EQ(contentsOf(dir.path()), contents);
}

INSTANTIATE_TEST_SUITE_P(EachRefusal, ToolRefusal, testing::ValuesIn(refusals()),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return std::string(info.param.name);
                         });

// Names that are only alike are not refused: outputs named after the input
// beside it, and a saved copy of the input.
TEST(ToolRefusal, DistinctFilesAreWritten) {
  const TempDir dir;
  const RawFrame frame = randomFrame("bayer", 16, 8, 0, 1);
  writeFile(dir / "in.raw", frame.bytes);
  // The rgbi target writes two pictures, in.png and in-intensity.png. Both share the stem of
  // in.raw but are different files, so the run must succeed.
  const ToolRun run =
      runTool(frameIn("in.raw") + std::vector<std::string>{"--to", "rgbi", "--out", "in.png",
                                                           "--save-input", "copy.raw"},
              dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(readFile(dir / "copy.raw"), frame.bytes);
  EXPECT_EQ(readFile(dir / "in.raw"), frame.bytes);
  EXPECT_TRUE(std::filesystem::exists(dir / "in.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "in-intensity.png"));
}

#if defined(__SANITIZE_ADDRESS__)
#  define PXL_TOOL_UNDER_ASAN 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
// The test of the feature is nested because a compiler without __has_feature could not parse it in
// the same condition as defined().
#    define PXL_TOOL_UNDER_ASAN 1
#  endif
#endif

// While alive, new data mappings of this process and the processes it
// starts are limited to `bytes` in all.
class DataLimit {
 public:
  explicit DataLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_DATA, &saved_);
    // Only the soft limit is lowered. An unprivileged process may raise its soft limit up to the
    // hard one, but could not raise a lowered hard limit again, and the destructor would then fail
    // to restore it.
    rlimit limited = saved_;
    // setrlimit rejects a soft limit above the hard one, hence the smaller of the two.
    limited.rlim_cur = std::min(bytes, saved_.rlim_max);
    ::setrlimit(RLIMIT_DATA, &limited);
  }
  ~DataLimit() { ::setrlimit(RLIMIT_DATA, &saved_); }
  // A copy would restore the saved limit a second time, possibly while another limit is meant to
  // hold.
  DataLimit(const DataLimit&) = delete;
  DataLimit& operator=(const DataLimit&) = delete;

 private:
  rlimit saved_{};
};

// A frame declared as 4 rows of 134217727 rgb24 pixels (1.6 GB) with 100
// bytes at hand: the tool reports the sizes, and never takes the frame's
// memory first, so it fails the same way with 256 MiB of data to use.
struct HugeFrameCase {
  const char* name;
  bool fromPipe;
  // The middle of the expected line, between the program's prefix and " 100 bytes".
  const char* message;
};

void PrintTo(const HugeFrameCase& c, std::ostream* os) { *os << c.name; }

class ToolHugeDeclaredFrame : public testing::TestWithParam<HugeFrameCase> {};

// A file's size can be asked for before reading, while a pipe's length is known only once it ends,
// so the two sources reach the failure differently and word it differently.
TEST_P(ToolHugeDeclaredFrame, ShortInputFailsWithoutTakingTheFramesMemory) {
#ifdef PXL_TOOL_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit a data limit";
#endif
  const HugeFrameCase& c = GetParam();
  const TempDir dir;
  writeFile(dir / "short.raw", std::vector<unsigned char>(100, 9));
  int fds[2] = {-1, -1};
  if (c.fromPipe) {
    ASSERT_EQ(::pipe(fds), 0);
    // A hundred bytes fit in the pipe's buffer, so this write does not wait for a reader. The
    // write end is closed before the run, as the tool would otherwise never see the end of its
    // input.
    ASSERT_EQ(::write(fds[1], std::vector<unsigned char>(100, 9).data(), 100), 100);
    ::close(fds[1]);
  }
  // Declared outside the block so that the result outlives the limit, which ends at the closing
  // brace, before the checks.
  ToolRun run;
  {
    // 256 << 20 is 268435456 bytes, about a sixth of the declared frame, so taking memory for the
    // whole frame up front would fail.
    const DataLimit limit(rlim_t{256} << 20);
    run = runTool({"--in", c.fromPipe ? "-" : "short.raw", "--format", "rgb24", "--width",
                   "134217727", "--height", "4", "--out", "o.png"},
                  dir.path(), fds[0]);
  }
  if (c.fromPipe) ::close(fds[0]);
  EXPECT_EQ(run.exitStatus, 1);
  // The whole text is compared here, not parts of it: 134217727 x 3 = 402653181 bytes a row, and
  // four rows make 1610612724.
  EXPECT_EQ(run.err, std::string("pxl-convert: ") + c.message +
                         " 100 bytes, but a 134217727x4 rgb24, stride 402653181 frame needs "
                         "1610612724 bytes\n");
  // short.raw is written in the pipe case too, so one expectation serves both, and o.png must not
  // have been created.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"short.raw"});
}

INSTANTIATE_TEST_SUITE_P(
    EachSource, ToolHugeDeclaredFrame,
    testing::Values(HugeFrameCase{"RegularFile", false, "input 'short.raw' holds"},
                    HugeFrameCase{"Pipe", true, "standard input ends after"}),
    [](const testing::TestParamInfo<HugeFrameCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace tooltest
