// Frame sequences: many frames of one file or stream (--frames, --skip),
// written as numbered files or one stream of raw video frames (--raw-out),
// a short last frame, and the progress line on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <optional>
#include <regex>

#include "frame_sequence.h"
#include "png_file.h"
#include "tool_process.h"

namespace tooltest {
namespace {

using Strings = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Owns one descriptor and closes it at the end of its scope. The tests use that scope to decide
// when a file, a pipe end or a terminal side goes away, so moving a declaration can change what
// the tool sees.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  // A failed open leaves a negative number here, which get() hands out unchanged and the
  // destructor does not close.
  explicit FileDescriptor(const std::filesystem::path& path) : fd_(open(path.c_str(), O_RDONLY)) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  // Two copies would close the same number twice, the second time perhaps hitting a descriptor
  // opened since. Declaring these also removes the implicit moves, so an object has to be built in
  // place, as Terminal does with emplace.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// "f-01.raw" .. for the frames `first` to `first + count - 1`.
Strings numberedFiles(int first, int count) {
  Strings names;
  // Writes the names that the pattern f-%02d.raw gives for 1 to 99: 9 becomes "f-09.raw" and 10
  // becomes "f-10.raw". The leading zero keeps name order equal to frame order, so the list can be
  // compared directly with outputsIn().
  for (int k = first; k < first + count; ++k) names.push_back((k < 10 ? "f-0" : "f-") + std::to_string(k) + ".raw");
  return names;
}

// The tool's files in `dir`: every entry but the input.
Strings outputsIn(const TempDir& dir) {
  Strings names;
  // Only the exact name in.raw is left out, so a test that writes a second input must call this
  // before doing so or count that file among the outputs.
  for (const std::string& e : dir.entries())
    if (e != "in.raw") names.push_back(e);
  return names;
}

// ---- Which frames are converted ---------------------------------------

struct CountCase {
  const char* name;
  Strings options;
  // Skipped frames keep their numbers: --skip 1 makes this 2, and the first file is f-02.raw. The
  // last frame, first + count - 1, must not pass kFramesInInput, because the test indexes the
  // sequence with it.
  int first;  // the first frame written, from 1
  int count;  // frames written
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it the struct would appear as a dump of its bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class ToolFrameCount : public testing::TestWithParam<CountCase> {};

// More than the smaller --frames values of the cases and less than the 9 of MoreThanThereAre, so
// both stopping early and running out of input are covered.
constexpr int kFramesInInput = 4;

// The same frames are converted from a file and from standard input, with
// the last frame's row padding present or missing; each numbered file
// holds the library's output of its frame, and nothing else is written.
TEST_P(ToolFrameCount, ConvertsTheFramesAskedForFromFileAndStandardInput) {
  const CountCase& c = GetParam();
  const FrameSequence sequence = randomSequence("bayer", 10, 5, 3, 2, kFramesInInput);
  // Each of the four combinations gets its own directory, so files left by one run cannot satisfy
  // the checks of the next.
  for (const bool lastPadded : {true, false})
    for (const bool standardInput : {false, true}) {
      SCOPED_TRACE(std::string(lastPadded ? "padded" : "unpadded") + " last frame, " +
                   (standardInput ? "standard input" : "file"));
      const TempDir dir;
      writeFile(dir / "in.raw", sequence.bytes(lastPadded));
      // Opened anew for each run so that reading begins at the first byte. When the tool opens
      // in.raw by name, this descriptor is left unused and -1 is passed in its place.
      const FileDescriptor input(dir / "in.raw");
      const ToolRun run =
          runTool(Strings{"--in", standardInput ? "-" : "in.raw", "--to", "rgb", "--raw", "--out",
                          "f-%02d.raw"} +
                      sequence.geometryArguments() + c.options,
                  dir.path(), standardInput ? input.get() : -1);
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_EQ(run.err, "");  // no progress line: standard error is no terminal
      EXPECT_EQ(run.out, "");
      // Stops the test here if a file is missing or extra, before the loop below tries to read
      // files by name.
      ASSERT_EQ(outputsIn(dir), numberedFiles(c.first, c.count));
      // File numbers count from 1 and the vector from 0. For SkipThenTwo (first 2, count 2),
      // f-02.raw is compared with frames[1] and f-03.raw with frames[2].
      for (int k = c.first; k < c.first + c.count; ++k)
        EXPECT_EQ(readFile(dir / numberedFiles(k, 1)[0]),
                  libraryOutput(sequence.frames[static_cast<std::size_t>(k - 1)], "rgb"))
            << "frame " << k;
    }
}

// Asking for 9 frames of 4 is no error: the run succeeds with the four there are.
// NumberedNameAlone passes neither --frames nor --skip, so the number in the --out name is enough
// to ask for every frame.
INSTANTIATE_TEST_SUITE_P(
    EachCount, ToolFrameCount,
    testing::Values(CountCase{"All", {"--frames", "all"}, 1, 4},
                    CountCase{"NumberedNameAlone", {}, 1, 4},
                    CountCase{"FirstTwo", {"--frames", "2"}, 1, 2},
                    CountCase{"One", {"--frames", "1"}, 1, 1},
                    CountCase{"MoreThanThereAre", {"--frames", "9"}, 1, 4},
                    CountCase{"SkipThenTwo", {"--skip", "1", "--frames", "2"}, 2, 2},
                    CountCase{"SkipToTheLast", {"--skip", "3"}, 4, 1},
                    CountCase{"SkipNone", {"--skip", "0", "--frames", "3"}, 1, 3}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// Runs sharing one standard input take their frames in turn and never
// read past them.
TEST(ToolFrameSequence, StandardInputIsReadNoFurtherThanTheFramesTaken) {
  // Five frames are shared out: the first run takes 1 and 2, the second passes over 3 and takes 4,
  // and the fifth must still be unread at the end.
  const FrameSequence sequence = randomSequence("uyvy", 8, 3, 0, 0, 5);
  const TempDir dir;
  writeFile(dir / "in.raw", sequence.bytes());
  // Both runs and the read at the end go through this one open file, whose offset carries on from
  // one to the next. Opening the file again for the second run would start it at frame 1 and
  // defeat the test.
  const FileDescriptor input(dir / "in.raw");
  const Strings common = Strings{"--in", "-", "--to", "grey", "--raw"} + sequence.geometryArguments();
  ASSERT_EQ(runTool(common + Strings{"--frames", "2", "--out", "a-%d.raw"}, dir.path(), input.get())
                .exitStatus,
            0);
  ASSERT_EQ(runTool(common + Strings{"--skip", "1", "--frames", "1", "--out", "b-%d.raw"},
                    dir.path(), input.get())
                .exitStatus,
            0);
  EXPECT_EQ(readFile(dir / "a-1.raw"), libraryOutput(sequence.frames[0], "grey"));
  EXPECT_EQ(readFile(dir / "a-2.raw"), libraryOutput(sequence.frames[1], "grey"));
  // The second run passed over the stream's third frame: its frame 2 is
  // the stream's fourth.
  EXPECT_EQ(readFile(dir / "b-2.raw"), libraryOutput(sequence.frames[3], "grey"));
  // A skipped frame uses up its number but produces no file, so the second run's numbering starts
  // at 2.
  EXPECT_FALSE(std::filesystem::exists(dir / "b-1.raw"));
  // One byte larger than a frame, so a read that returns exactly one frame's size shows both that
  // the runs left the offset at the fifth frame's start and that nothing follows it.
  Bytes rest(sequence.frames[4].bytes.size() + 1);
  EXPECT_EQ(::read(input.get(), rest.data(), rest.size()),
            static_cast<ssize_t>(sequence.frames[4].bytes.size()));
  // Drops the spare byte, which the read did not fill, so that the sizes match for the comparison.
  rest.pop_back();
  EXPECT_EQ(rest, sequence.frames[4].bytes);
}

// ---- A short last frame -----------------------------------------------

// The frames before it are written (numbered files, or the raw stream of a
// regular file), then the run fails naming the frame and its bytes.
TEST(ToolFrameSequence, ShortLastFrameFailsAfterTheCompleteFramesAreWritten) {
  const FrameSequence sequence = randomSequence("bayer", 10, 5, 0, 1, 3);
  Bytes stream = sequence.bytes();
  // After three whole frames of 10 x 5 = 50 bytes come 20 bytes of a fourth, which gives the
  // numbers in the message below.
  stream.insert(stream.end(), 20, 0x5A);
  const std::string shortFrame = "ends inside frame 4: it holds 20 of the frame's 50 bytes";
  // One way of asking for output, with the message and the files it must leave behind; each is run
  // from the file and from standard input.
  struct Way {
    const char* name;
    Strings options;
    std::string message;  // after "pxl-convert: <input> "
    Strings files;
  };
  // The note in brackets names only frames this run wrote: after --skip 2 that is frame 3 alone,
  // in the singular. With --skip 3 nothing was written, so the note is absent and no all.gbrp may
  // remain.
  const std::vector<Way> ways{
      {"numbered files", {"--raw", "--out", "f-%02d.raw"},
       shortFrame + " (frames 1 to 3 were written)", numberedFiles(1, 3)},
      {"numbered files after --skip", {"--raw", "--skip", "2", "--out", "f-%02d.raw"},
       shortFrame + " (frame 3 was written)", numberedFiles(3, 1)},
      {"one raw stream", {"--raw-out", "gbrp", "--frames", "all", "--out", "all.gbrp"},
       shortFrame + " (frames 1 to 3 were written)", {"all.gbrp"}},
      {"nothing before it", {"--raw-out", "gbrp", "--skip", "3", "--out", "all.gbrp"},
       shortFrame, {}},
  };
  for (const Way& way : ways)
    for (const bool standardInput : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (standardInput ? ", standard input" : ", file"));
      const TempDir dir;
      writeFile(dir / "in.raw", stream);
      const FileDescriptor input(dir / "in.raw");
      const ToolRun run = runTool(Strings{"--in", standardInput ? "-" : "in.raw"} +
                                      sequence.geometryArguments() + way.options,
                                  dir.path(), standardInput ? input.get() : -1);
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.err, "pxl-convert: " +
                             std::string(standardInput ? "standard input " : "input 'in.raw' ") +
                             way.message + "\n");
      ASSERT_EQ(outputsIn(dir), way.files);
      // A raw stream must hold the three whole frames end to end and no byte of the fourth.
      // Otherwise the frame number is read back from the name: "f-03.raw" from its third character
      // is "03.raw", stoi gives 3, and the index is 2. With an empty list the loop checks nothing
      // more.
      if (way.files == Strings{"all.gbrp"})
        EXPECT_EQ(readFile(dir / "all.gbrp"), layoutFrame(sequence.frames[0], "gbrp", "rgb") +
                                                  layoutFrame(sequence.frames[1], "gbrp", "rgb") +
                                                  layoutFrame(sequence.frames[2], "gbrp", "rgb"));
      else
        for (const std::string& file : way.files)
          EXPECT_EQ(readFile(dir / file),
                    libraryOutput(sequence.frames[static_cast<std::size_t>(std::stoi(file.substr(2)) - 1)], "rgb"));
    }
}

// ---- Raw video layouts ------------------------------------------------

struct LayoutCase {
  // A case states its settings twice: options go to the tool, while output and parameters go to
  // the library calls that build the expected bytes. A change to one side needs the same change on
  // the other.
  const char* name;
  std::string format;
  std::string layout;
  Strings options;
  std::string output;  // the library's output the layout is made of
  Parameters parameters;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ToolRawLayout : public testing::TestWithParam<LayoutCase> {};

// Frames one after another on standard output, each in the layout, and
// the same layout for a single frame into a file.
TEST_P(ToolRawLayout, FramesFollowEachOtherOnStandardOutput) {
  const LayoutCase& c = GetParam();
  const FrameSequence sequence = randomSequence(c.format, 12, 4, 2, 3, 3);
  const TempDir dir;
  writeFile(dir / "in.raw", sequence.bytes());
  const ToolRun run = runTool(Strings{"--in", "in.raw", "--frames", "all", "--raw-out", c.layout, "-o", "-"} +
                                  sequence.geometryArguments() + c.options,
                              dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Bytes expected;
  // The expected stream is each frame's layout joined with nothing between, so a header, separator
  // or padding between frames would fail the comparison.
  for (const RawFrame& f : sequence.frames) expected = expected + layoutFrame(f, c.layout, c.output, c.parameters);
  EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), expected);
  // Must stay ahead of writing one.raw below, which outputsIn() would report as an output.
  EXPECT_EQ(outputsIn(dir), Strings{});

  // One frame, no sequence: the file holds exactly one frame.
  writeFile(dir / "one.raw", sequence.frames[0].bytes);
  ASSERT_EQ(runTool(Strings{"--in", "one.raw", "--raw-out", c.layout, "--out", "one.out"} +
                        sequence.geometryArguments() + c.options,
                    dir.path())
                .exitStatus,
            0);
  EXPECT_EQ(readFile(dir / "one.out"), layoutFrame(sequence.frames[0], c.layout, c.output, c.parameters));
}

// In parameters the first group repeats --weights and the second --gains, as GrayOfRgb24 and
// GbrpOfBalancedPlanes show. Cases without --to rely on the layout choosing the conversion, for
// example bgr0 from rgb32. Rgb565le adds --threads 3 and still expects the same bytes as the
// library's output.
INSTANTIATE_TEST_SUITE_P(
    EachLayout, ToolRawLayout,
    testing::Values(
        LayoutCase{"GbrpOfBayer", "bayer", "gbrp", {}, "rgb", {}},
        LayoutCase{"GbrpOfUyvy", "uyvy", "gbrp", {}, "rgb", {}},
        LayoutCase{"GbrpOfBalancedPlanes", "bayer", "gbrp", {"--to", "rgbi", "--gains", "1.5,1,0.75"}, "rgbi",
                   {{0.299, 0.587, 0.114}, {1.5, 1, 0.75}}},
        LayoutCase{"GrayOfBayer", "bayer", "gray", {}, "grey", {}},
        LayoutCase{"GrayOfRgb24", "rgb24", "gray", {"--weights", "0.5,0.25,0.25"}, "grey",
                   {{0.5, 0.25, 0.25}, {1, 1, 1}}},
        LayoutCase{"GrayOfIntensity", "bayer", "gray", {"--to", "rgbi"}, "rgbi", {}},
        LayoutCase{"Bgr0", "bayer", "bgr0", {}, "rgb32", {}},
        LayoutCase{"Rgb565le", "bayer", "rgb565le", {"--threads", "3"}, "rgb565", {}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// ---- PNG sequences and numbered names ---------------------------------

TEST(ToolFrameSequence, NumberedPngFilesHoldEachFramesPictures) {
  const FrameSequence sequence = randomSequence("bayer", 6, 4, 0, 0, 2);
  const TempDir dir;
  writeFile(dir / "in.raw", sequence.bytes());
  const ToolRun run = runTool(Strings{"--in", "in.raw", "--to", "rgbi", "--out", "p%d.png"} +
                                  sequence.geometryArguments(),
                              dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Two frames give four files, since rgbi makes a colour and an intensity picture of each. The
  // intensity file is listed first because '-' sorts before '.'.
  ASSERT_EQ(outputsIn(dir), (Strings{"p1-intensity.png", "p1.png", "p2-intensity.png", "p2.png"}));
  for (int k = 1; k <= 2; ++k) {
    const RawFrame& f = sequence.frames[static_cast<std::size_t>(k - 1)];
    // Splits the library's output into its pictures: element 0 belongs in pN.png and element 1 in
    // pN-intensity.png.
    const std::vector<Picture> pictures = picturesOf("rgbi", libraryOutput(f, "rgbi"), f.width, f.height);
    // The insert puts a single 'p' in front of the number, so 1 becomes "p1".
    EXPECT_EQ(readPng(dir / (std::to_string(k).insert(0, 1, 'p') + ".png")).pixels, pictures[0].pixels);
    EXPECT_EQ(readPng(dir / (std::to_string(k).insert(0, 1, 'p') + "-intensity.png")).pixels, pictures[1].pixels);
  }
}

TEST(ToolFrameSequence, NumberedNamesArePrintfNumbers) {
  const struct {
    std::string pattern;
    Strings files;  // of frames 9 and 10
  } cases[] = {
      {"a%d.raw", {"a10.raw", "a9.raw"}},
      {"a%3d.raw", {"a  9.raw", "a 10.raw"}},
      {"a%03d.raw", {"a009.raw", "a010.raw"}},
      {"100%%-%d.raw", {"100%-10.raw", "100%-9.raw"}},
      {"%1d", {"10", "9"}},
  };
  // Ten frames with --skip 8 leave 9 and 10, the step from one digit to two. That shows the
  // padding (%03d gives 009 and 010) and that a width is only a minimum (%1d still gives 10).
  const FrameSequence sequence = randomSequence("uyv", 2, 2, 0, 0, 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const TempDir dir;
    writeFile(dir / "in.raw", sequence.bytes());
    ASSERT_EQ(runTool(Strings{"--in", "in.raw", "--raw", "--skip", "8", "--out", c.pattern} +
                          sequence.geometryArguments(),
                      dir.path())
                  .exitStatus,
              0);
    Strings expected = c.files;
    // Names come in text order, not frame order: "a10.raw" precedes "a9.raw" because '1' is less
    // than '9'. Sorting lets the table list them either way.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(outputsIn(dir), expected);
  }
  // With no number, '%' is part of the name.
  const TempDir dir;
  writeFile(dir / "in.raw", sequence.bytes());
  // The pattern has no number, so "%%" is not shortened to "%" as it is in "100%%-%d.raw" above.
  // --frames 1 takes one of the ten frames, which a plain PNG name can hold.
  ASSERT_EQ(runTool(Strings{"--in", "in.raw", "--frames", "1", "--out", "50%%s.png"} +
                        sequence.geometryArguments(),
                    dir.path())
                .exitStatus,
            0);
  EXPECT_EQ(outputsIn(dir), Strings{"50%%s.png"});
}

// ---- Errors -----------------------------------------------------------

struct SequenceError {
  const char* name;
  Strings options;
  std::string message;  // the whole line after "pxl-convert: "
  // In these cases 2 goes with options that are refused and 1 with options that are accepted but
  // ask for frames the input does not hold.
  int exitStatus;
};

void PrintTo(const SequenceError& c, std::ostream* os) { *os << c.name; }

class ToolSequenceError : public testing::TestWithParam<SequenceError> {};

// Two 4x2 Bayer frames in in.raw; nothing is written by a failed run.
TEST_P(ToolSequenceError, OneLineAndNoOutput) {
  const SequenceError& c = GetParam();
  const TempDir dir;
  const FrameSequence sequence = randomSequence("bayer", 4, 2, 0, 1, 2);
  writeFile(dir / "in.raw", sequence.bytes());
  // The name that in-%d.raw gives for frame 1. OutputIsTheInput reads this file and would
  // overwrite it, so the bytes are compared again at the end.
  writeFile(dir / "in-1.raw", sequence.frames[0].bytes);
  const Strings frame{"--format", "bayer", "--pattern", "rggb", "--width", "4", "--height", "2"};
  // The --demo case runs without the frame geometry, so that its message is about --frames alone.
  // at(0) throws on an empty list, so a case needs at least one option.
  const ToolRun run = runTool(c.options.at(0) == "--demo" ? c.options : frame + c.options, dir.path());
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(run.err, "pxl-convert: " + c.message + "\n");
  EXPECT_EQ(run.out, "");
  // Exactly the two inputs may be there, which also rules out an empty output file or a directory
  // made before the error was found.
  EXPECT_EQ(dir.entries(), (Strings{"in-1.raw", "in.raw"}));
  EXPECT_EQ(readFile(dir / "in-1.raw"), sequence.frames[0].bytes);
}

// The messages are compared in full, so rewording one in the tool means changing it here. Two
// neighbouring limits differ: with 2 frames in the input, --skip 3 passes over more than there
// are, while --skip 2 uses them up exactly and leaves none to convert.
INSTANTIATE_TEST_SUITE_P(
    EachError, ToolSequenceError,
    testing::Values(
        SequenceError{"PngSequenceNeedsANumber",
                      {"--in", "in.raw", "--frames", "2", "--out", "o.png"},
                      "--out 'o.png' names one PNG file: give a numbered name such as "
                      "out-%04d.png for a sequence, --frames 1, or --raw-out for raw frames",
                      2},
        SequenceError{"PngSequenceToStandardOutput",
                      {"--in", "in.raw", "--frames", "all", "--out", "-"},
                      "--out '-' names one PNG file: give a numbered name such as "
                      "out-%04d.png for a sequence, --frames 1, or --raw-out for raw frames",
                      2},
        SequenceError{"NoInput", {"--frames", "2", "--out", "o-%d.png"},
                      "--frames, --skip and numbered --out names take their frames from --in", 2},
        SequenceError{"Time", {"--in", "in.raw", "--frames", "2", "--time", "--out", "o-%d.png"},
                      "--time applies to one frame, not to --frames or --skip", 2},
        SequenceError{"SaveInput",
                      {"--in", "in.raw", "--skip", "1", "--save-input", "s.raw", "--out", "o-%d.png"},
                      "--save-input applies to one frame, not to --frames or --skip", 2},
        SequenceError{"NoOutput", {"--in", "in.raw", "--frames", "2"},
                      "nothing to do: give --out FILE", 2},
        SequenceError{"ZeroFrames", {"--in", "in.raw", "--frames", "0", "--out", "o-%d.png"},
                      "--frames must be at least 1 (or all), not 0", 2},
        SequenceError{"NegativeSkip", {"--in", "in.raw", "--skip", "-1", "--out", "o-%d.png"},
                      "--skip must be at least 0, not -1", 2},
        SequenceError{"FramesNotACount", {"--in", "in.raw", "--frames", "some", "--out", "o-%d.png"},
                      "--frames needs a 32-bit integer, not 'some'", 2},
        SequenceError{"TwoNumbers", {"--in", "in.raw", "--out", "o-%d-%02d.png"},
                      "--out 'o-%d-%02d.png' holds more than one number", 2},
        SequenceError{"LonePercent", {"--in", "in.raw", "--out", "o%-%d.png"},
                      "--out 'o%-%d.png': a numbered name writes any other '%' as %%", 2},
        SequenceError{"WideNumber", {"--in", "in.raw", "--out", "o-%10d.png"},
                      "--out 'o-%10d.png': the number's width is 1 to 9 (%d, %4d, %04d)", 2},
        SequenceError{"RawAndRawOut",
                      {"--in", "in.raw", "--frames", "2", "--raw", "--raw-out", "gray", "-o", "-"},
                      "--raw and --raw-out exclude each other", 2},
        SequenceError{"LayoutNotMadeFromOutput",
                      {"--in", "in.raw", "--raw-out", "bgr0", "--to", "rgb", "-o", "-"},
                      "--raw-out bgr0 is not made from --to rgb", 2},
        SequenceError{"UnknownLayout", {"--in", "in.raw", "--raw-out", "yuyv", "-o", "-"},
                      "unknown --raw-out 'yuyv' (choose gbrp, gray, bgr0, rgb565le, gbrp16le, gray16le, "
                      "rgb24, bgr24, rgba, bgra or rgb48le)", 2},
        SequenceError{"RawOutWithoutOut", {"--in", "in.raw", "--frames", "2", "--raw-out", "gray"},
                      "--raw-out needs --out", 2},
        SequenceError{"OutputIsTheInput", {"--in", "in-1.raw", "--raw", "--out", "in-%d.raw"},
                      "--in 'in-1.raw' and --out's 'in-1.raw' name the same file", 2},
        SequenceError{"SkipPastTheEnd",
                      {"--in", "in.raw", "--skip", "3", "--raw-out", "gray", "-o", "-"},
                      "--skip 3 passes over more frames than input 'in.raw' holds (2 frames of "
                      "4x2 bayer rggb, stride 4)",
                      1},
        SequenceError{"NoFrameAfterSkip",
                      {"--in", "in.raw", "--skip", "2", "--raw-out", "gray", "-o", "o.gray"},
                      "input 'in.raw' holds no frame after the 2 that --skip passes over", 1},
        SequenceError{"DemoTakesNoFrames", {"--demo", "d", "--frames", "2"},
                      "--frames does not apply to --demo", 2}),
    [](const testing::TestParamInfo<SequenceError>& info) { return std::string(info.param.name); });

// ---- The progress line ------------------------------------------------

// A pseudo-terminal for the tool's standard error.
class Terminal {
 public:
  // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
  Terminal() : main_(posix_openpt(O_RDWR | O_NOCTTY)) {
    // The other side can be opened only after grantpt and unlockpt have succeeded, so the order of
    // these calls matters. If this throws, main_ is already built and still closes its descriptor.
    if (main_.get() < 0 || grantpt(main_.get()) != 0 || unlockpt(main_.get()) != 0)
      throw std::runtime_error("no pseudo-terminal");
    side_.emplace(open(ptsname(main_.get()), O_RDWR | O_NOCTTY));
  }
  // Valid only until text() is called, which empties side_; a Terminal therefore serves one run
  // and one reading.
  int side() const { return side_->get(); }
  // What the tool wrote; the terminal's side is closed first, so the read
  // ends with the text.
  std::string text() {
    side_.reset();
    std::string all;
    char block[4096];
    // Once the last descriptor of the other side is closed, Linux makes this read fail with EIO
    // instead of returning 0. The test for more than 0 ends the loop in both cases.
    for (ssize_t got; (got = ::read(main_.get(), block, sizeof block)) > 0;)
      all.append(block, static_cast<std::size_t>(got));
    return all;
  }

 private:
  FileDescriptor main_;
  // Optional so that text() can close this side while main_ stays open for reading.
  std::optional<FileDescriptor> side_;
};

TEST(ToolProgress, ALineOnATerminalOnlyAndNotWithQuiet) {
  const FrameSequence sequence = randomSequence("bayer", 8, 4, 0, 0, 3);
  const TempDir dir;
  writeFile(dir / "in.raw", sequence.bytes());
  const Strings convert =
      Strings{"--raw-out", "gray", "-o", "-"} + sequence.geometryArguments();
  const auto lastLine = [](const std::string& text) {
    // The line is rewritten in place with '\r'; the terminal ends it with "\r\n".
    const std::size_t end = text.rfind("\r\n");
    // Starts one character before the final "\r\n", as otherwise it would find that line end's own
    // '\r'. For "\rA\rB\r\n", end is 4 and start is 2, which gives "B". With no earlier '\r',
    // start is npos and start + 1 wraps to 0, so the whole line is returned.
    const std::size_t start = text.rfind('\r', end == std::string::npos ? end : end - 1);
    return text.substr(start + 1, end - start - 1);
  };
  {
    Terminal terminal;
    const ToolRun run = runTool(Strings{"--in", "in.raw", "--frames", "all"} + convert, dir.path(),
                                -1, terminal.side());
    ASSERT_EQ(run.exitStatus, 0);
    // Three frames of 8 x 4 one-byte grey values, 96 bytes in all; progress text mixed into
    // standard output would make it longer.
    EXPECT_EQ(run.out.size(), 3u * 32u);  // the frames still go to standard output alone
    const std::string text = terminal.text();
    // With a file the total is known even for --frames all, so the line says "of 3" and ends with
    // no time left. The final " *" accepts spaces after the text.
    EXPECT_TRUE(std::regex_match(lastLine(text), std::regex("pxl-convert: frame 3 of 3, [0-9.]+ frames/s, 0:00:00 left *")))
        << text;
  }
  // A pipe: the count is --frames', or unknown.
  for (const auto& [frames, line] :
       {std::pair<std::string, std::string>{"2", "frame 2 of 2, [0-9.]+ frames/s, [0-9:]+ left"},
        {"all", "frame 3, [0-9.]+ frames/s"}}) {
    SCOPED_TRACE("--frames " + frames);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const FileDescriptor reading(ends[0]);
    {
      // The writing end must be closed before the tool starts. While it stayed open, --frames all
      // would wait for more input after the third frame and never see the end.
      const FileDescriptor writing(ends[1]);
      const Bytes bytes = sequence.bytes();  // within a pipe's buffer
      ASSERT_EQ(::write(writing.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    Terminal terminal;
    ASSERT_EQ(runTool(Strings{"--in", "-", "--frames", frames} + convert, dir.path(), reading.get(),
                      terminal.side())
                  .exitStatus,
              0);
    const std::string text = terminal.text();
    EXPECT_TRUE(std::regex_match(lastLine(text), std::regex("pxl-convert: " + line + " *"))) << text;
  }
  {
    Terminal terminal;
    ASSERT_EQ(runTool(Strings{"--in", "in.raw", "--frames", "all", "--quiet"} + convert, dir.path(),
                      -1, terminal.side())
                  .exitStatus,
              0);
    // The whole text is compared, so --quiet must suppress line ends as well as the progress line.
    EXPECT_EQ(terminal.text(), "");
  }
  {
    // An error after the line begins a line of its own.
    Bytes shortStream = sequence.bytes();
    // Three frames of 32 bytes less one leave 95, so the third frame holds 31 of its 32 bytes.
    shortStream.resize(shortStream.size() - 1);
    writeFile(dir / "short.raw", shortStream);
    Terminal terminal;
    EXPECT_EQ(runTool(Strings{"--in", "short.raw", "--frames", "all"} + convert, dir.path(), -1,
                      terminal.side())
                  .exitStatus,
              1);
    const std::string text = terminal.text();
    // Proves that a progress line had been started before the error; otherwise the line break
    // checked next would say nothing about separating the two.
    EXPECT_NE(text.find(" frames/s"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\npxl-convert: input 'short.raw' ends inside frame 3: it holds 31 of "
                        "the frame's 32 bytes (frames 1 to 2 were written)\r\n"),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace tooltest
