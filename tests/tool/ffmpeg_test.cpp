// The tool's raw video frames as a video encoder takes them: frames
// through pxl-convert --raw-out into FFmpeg on a pipe, encoded losslessly
// (FFV1 in Matroska), decoded again to raw video, must be the tool's own
// raw output. Skipped when ffmpeg is not installed (unless
// PXL_REQUIRE_FFMPEG is set, as in the CI stage that installs it).
#include <gtest/gtest.h>

#include <cstdlib>

#include "frame_sequence.h"
#include "random_bytes.h"
#include "tool_process.h"

namespace tooltest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The ffmpeg to run (PXL_FFMPEG when set, else the one on PATH), or
// empty for none.
std::string findFfmpeg() {
  if (const char* named = std::getenv("PXL_FFMPEG")) return named;  // "" for none
  const TempDir dir;
  const ToolRun found = runShell("command -v ffmpeg", dir.path());
  if (found.exitStatus != 0) return {};
  std::string path = found.out;
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

// Sets `ffmpeg`, or skips the test (fails it with PXL_REQUIRE_FFMPEG set).
void useFfmpeg(std::string& ffmpeg) {
  ffmpeg = findFfmpeg();
  if (!ffmpeg.empty()) return;
  if (std::getenv("PXL_REQUIRE_FFMPEG") != nullptr)
    FAIL() << "PXL_REQUIRE_FFMPEG is set, but ffmpeg is not installed";
  GTEST_SKIP() << "ffmpeg is not installed: the FFmpeg round trips are skipped";
}

struct EncoderCase {
  const char* name;
  std::string format;
  std::string layout;
  std::string output;    // the library's output the layout is made of
  // The layout ffmpeg decodes into: the same, except for rgb565le, which
  // FFV1 stores as bgr0 (each field widened by repeating its top bits) and
  // which is compared in that form.
  std::string decoded;
};

void PrintTo(const EncoderCase& c, std::ostream* os) { *os << c.name; }

// bgr0 pels from rgb565le ones, each field widened by repeating its top
// bits; the fourth byte of each pel is left 0 and not compared.
Bytes widenedToBgr0(const Bytes& pels) {
  const auto widen = [](std::uint32_t v, int bits) {
    return static_cast<std::uint8_t>((v << (8 - bits)) | (v >> (2 * bits - 8)));
  };
  Bytes out;
  for (std::size_t i = 0; i + 1 < pels.size(); i += 2) {
    const std::uint32_t pel = pels[i] | static_cast<std::uint32_t>(pels[i + 1]) << 8;
    out.insert(out.end(), {widen(pel & 31, 5), widen((pel >> 5) & 63, 6), widen(pel >> 11, 5), 0});
  }
  return out;
}

void clearFourthBytes(Bytes& pels) {
  for (std::size_t i = 3; i < pels.size(); i += 4) pels[i] = 0;
}

class ToolFfmpeg : public testing::TestWithParam<EncoderCase> {
 protected:
  void SetUp() override { useFfmpeg(ffmpeg_); }
  std::string ffmpeg_;
};

TEST_P(ToolFfmpeg, LosslessRoundTripGivesTheToolsRawFrames) {
  const EncoderCase& c = GetParam();
  constexpr int kWidth = 32, kHeight = 16, kFrames = 5;
  const FrameSequence sequence = randomSequence(c.format, kWidth, kHeight, 0, 1, kFrames);
  const TempDir dir;
  writeFile(dir / "in.raw", sequence.bytes());
  std::string frameArguments;
  for (const std::string& a : sequence.geometryArguments()) frameArguments += " " + a;
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);

  // The tool's own raw frames.
  const ToolRun own = runShell(toolCommand() + " --in in.raw --frames all --raw-out " + c.layout +
                                   " -o own.raw" + frameArguments,
                               dir.path());
  ASSERT_EQ(own.exitStatus, 0) << own.err;
  Bytes expected;
  for (const RawFrame& f : sequence.frames) expected = expected + layoutFrame(f, c.layout, c.output);
  ASSERT_EQ(readFile(dir / "own.raw"), expected);

  // Standard input -> pxl-convert -> pipe -> ffmpeg's FFV1 encoder.
  const std::string quotedFfmpeg = "'" + ffmpeg_ + "'";
  const ToolRun encoded = runShell(
      toolCommand() + " --in - --frames all --raw-out " + c.layout + " -o -" + frameArguments +
          " < in.raw | " + quotedFfmpeg + " -nostdin -v error -f rawvideo -pix_fmt " + c.layout +
          " -s " + size + " -i pipe:0 -c:v ffv1 -y out.mkv",
      dir.path());
  ASSERT_EQ(encoded.exitStatus, 0) << encoded.err;
  const ToolRun decoded = runShell(quotedFfmpeg + " -nostdin -v error -i out.mkv -f rawvideo -pix_fmt " +
                                       c.decoded + " -y decoded.raw",
                                   dir.path());
  ASSERT_EQ(decoded.exitStatus, 0) << decoded.err;

  Bytes back = readFile(dir / "decoded.raw");
  if (c.decoded == c.layout) {
    EXPECT_EQ(back, readFile(dir / "own.raw"));
  } else {
    clearFourthBytes(back);
    EXPECT_EQ(back, widenedToBgr0(readFile(dir / "own.raw")));
  }

  // FFmpeg reads the layout as the colours the tool's pictures show: the
  // video as RGB (or grey) pixels is the frames' pictures.
  const std::string pixels = c.layout == "gray" ? "gray" : "rgb24";
  ASSERT_EQ(runShell(quotedFfmpeg + " -nostdin -v error -i out.mkv -f rawvideo -pix_fmt " + pixels +
                         " -y pixels.raw",
                     dir.path())
                .exitStatus,
            0);
  Bytes pictures;
  for (const RawFrame& f : sequence.frames)
    pictures = pictures + picturesOf(c.output, libraryOutput(f, c.output), f.width, f.height)[0].pixels;
  EXPECT_EQ(readFile(dir / "pixels.raw"), pictures);
}

INSTANTIATE_TEST_SUITE_P(
    EachLayout, ToolFfmpeg,
    testing::Values(EncoderCase{"GbrpOfBayer", "bayer", "gbrp", "rgb", "gbrp"},
                    EncoderCase{"GbrpOfUyvy", "uyvy", "gbrp", "rgb", "gbrp"},
                    EncoderCase{"GrayOfBayer", "bayer", "gray", "grey", "gray"},
                    EncoderCase{"Bgr0OfBayer", "bayer", "bgr0", "rgb32", "bgr0"},
                    EncoderCase{"Rgb565leOfBayer", "bayer", "rgb565le", "rgb565", "bgr0"}),
    [](const testing::TestParamInfo<EncoderCase>& info) { return std::string(info.param.name); });

// Raw sensor formats: the 16-bit layouts (and an 8-bit interleaved one)
// through FFV1 and back, and FFmpeg's reading of them as the colours the
// tool writes in an interleaved layout.
struct RawEncoderCase {
  const char* name;
  std::vector<std::string> format;  // --format and what it needs
  std::size_t frameBytes;           // of a 32x16 frame
  std::string layout;
  std::string pixels;  // a layout FFmpeg converts the video to, which the tool also writes
};

void PrintTo(const RawEncoderCase& c, std::ostream* os) { *os << c.name; }

class ToolFfmpegRawFormat : public testing::TestWithParam<RawEncoderCase> {
 protected:
  void SetUp() override { useFfmpeg(ffmpeg_); }
  std::string ffmpeg_;
};

TEST_P(ToolFfmpegRawFormat, LosslessRoundTripGivesTheToolsRawFrames) {
  const RawEncoderCase& c = GetParam();
  constexpr int kFrames = 4;
  const TempDir dir;
  writeFile(dir / "in.raw", pxltest::randomBytes(kFrames * c.frameBytes));
  std::string tool = toolCommand() + " --in in.raw --frames all --width 32 --height 16";
  for (const std::string& a : c.format) tool += " " + a;
  const std::string ffmpeg = "'" + ffmpeg_ + "' -nostdin -v error";

  ASSERT_EQ(runShell(tool + " --raw-out " + c.layout + " -o own.raw", dir.path()).exitStatus, 0);
  ASSERT_EQ(runShell(tool + " --raw-out " + c.pixels + " -o pixels.raw", dir.path()).exitStatus, 0);
  const ToolRun encoded =
      runShell(tool + " --raw-out " + c.layout + " -o - | " + ffmpeg + " -f rawvideo -pix_fmt " +
                   c.layout + " -s 32x16 -i pipe:0 -c:v ffv1 -y out.mkv",
               dir.path());
  ASSERT_EQ(encoded.exitStatus, 0) << encoded.err;
  for (const std::string& layout : {c.layout, c.pixels}) {
    SCOPED_TRACE("decoded as " + layout);
    const ToolRun decoded = runShell(ffmpeg + " -i out.mkv -f rawvideo -pix_fmt " + layout +
                                         " -y decoded.raw",
                                     dir.path());
    ASSERT_EQ(decoded.exitStatus, 0) << decoded.err;
    EXPECT_EQ(readFile(dir / "decoded.raw"),
              readFile(dir / (layout == c.layout ? "own.raw" : "pixels.raw")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachLayout, ToolFfmpegRawFormat,
    testing::Values(
        RawEncoderCase{"Gbrp16leOfBayer12p", {"--format", "bayer_rggb12p"}, 32 * 16 * 3 / 2,
                       "gbrp16le", "rgb48le"},
        RawEncoderCase{"Rgb48leOfBayer10", {"--format", "bayer_bggr10"}, 32 * 16 * 2, "rgb48le",
                       "rgb48le"},
        RawEncoderCase{"Gray16leOfMono12p", {"--format", "mono12p"}, 32 * 16 * 3 / 2, "gray16le",
                       "gray16le"},
        RawEncoderCase{"Gray16leOfSamples",
                       {"--format", "bayer_grbg12packed", "--to", "samples", "--black", "100"},
                       32 * 16 * 3 / 2, "gray16le", "gray16le"},
        RawEncoderCase{"GbrpOfBayer14p", {"--format", "bayer_rggb14p", "--white", "9000"},
                       32 * 16 * 7 / 4, "gbrp", "rgb24"}),
    [](const testing::TestParamInfo<RawEncoderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tooltest
