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
  // One of the PXLRAW_PACKING values; together with bits it decides how many bytes a row takes.
  std::int32_t packing;
  std::int32_t bits;
  // The numbers stand for GRBG, RGGB, BGGR and GBRG in this order, the order of the layout table
  // in modelGreyWorldGains.
  std::int32_t pattern;  // 0 to 3 or PXLRAW_MONOCHROME
};

// One frame as it lies in the input file. The last row carries no padding, so the size is not
// height * stride: 16x40 samples of 10 bits with stride 22 take 39 * 22 + 20 = 878 bytes.
struct RawFrameBytes {
  std::int32_t width = 0, height = 0;
  std::int64_t stride = 0;
  Bytes bytes;  // (height - 1) * stride + row bytes
};

// Makes a frame of random bytes for a source. The library itself says how long a row is, and a
// width, packing and depth it refuses throw. With 12 samples of 12 bits and a padding of 3, a row
// has 18 bytes and the stride is 21, so 4 rows take 3 * 21 + 18 = 81 bytes. The padding is random
// too, so a reader that mistakes it for samples gives a different picture.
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
  // Filled by ToolRawName alone; the other tests keep their command line beside the Processing.
  // libraryRaw does not look at it.
  Strings options;
  // One level per site of the 2x2 block, row by row: site 2 * (row % 2) + column % 2.
  std::array<std::uint32_t, 4> black{0, 0, 0, 0};
  // 0 when a test sets no white level.
  std::uint32_t white = 0;
  // Red, green and blue as plain factors; libraryRaw turns them into the library's fixed point.
  std::array<double, 3> gains{1, 1, 1};
  // Red, green and blue shares of a grey value; they sum to 1.
  std::array<double, 3> weights{0.299, 0.587, 0.114};
  std::int32_t scale16 = PXLRAW_SCALE_FULL;  // the tool's default
  std::int32_t demosaic = PXLRAW_DEMOSAIC_BILINEAR;
  // The identity, row by row: 4096 is 1.0, so by default no colour is mixed into another.
  std::array<std::int32_t, 9> matrix{4096, 0, 0, 0, 4096, 0, 0, 0, 4096};  // Q12
  std::int32_t curve = PXLRAW_CURVE_LINEAR;
  // Handed to the library whatever the curve is; the PNG tag expected by ToolRawOutput depends on
  // it for PXLRAW_CURVE_GAMMA alone.
  double gamma = 2.2;
  bool greyWorld = false;  // gains: the model's grey-world estimate of the frame
};

// --develop's defaults.
Processing developed() {
  Processing p;
  // Just the demosaic and the curve differ from a default Processing; gains, levels and matrix
  // stay neutral, so a case built on this sets what its command line adds.
  p.demosaic = PXLRAW_DEMOSAIC_GRADIENT;
  p.curve = PXLRAW_CURVE_SRGB;
  return p;
}

// Bytes of one pel of a plane of each output format.
std::int64_t pelBytes(std::int32_t format) {
  // For the planar formats this counts one plane, and libraryRaw multiplies by three itself.
  switch (format) {
    case PXLRAW_FORMAT_GREY8:
    case PXLRAW_FORMAT_PLANES8: return 1;
    case PXLRAW_FORMAT_SAMPLES16:
    case PXLRAW_FORMAT_GREY16:
    case PXLRAW_FORMAT_PLANES16: return 2;
    case PXLRAW_FORMAT_RGB24:
    case PXLRAW_FORMAT_BGR24: return 3;
    case PXLRAW_FORMAT_RGB48: return 6;
    // Meant for the four-byte RGBA32 and BGRA32. A new format of another size needs a case of its
    // own, as libraryRaw sizes its buffer and stride from this value.
    default: return 4;
  }
}

// Declared ahead because the two functions call each other: libraryRaw asks modelGreyWorldGains
// for gains, which in turn reads the samples through libraryRaw. The inner call leaves greyWorld
// false, which ends the recursion after one step.
Bytes libraryRaw(const RawSource& s, const RawFrameBytes& f, std::int32_t format,
                 const Processing& p);

// The grey-world gains, Q12, of a mosaic: the means of each colour's
// black-subtracted samples (unclamped), gain = 4096 * mean(G) / mean(K)
// rounded half up in doubles, at most 65536; 65536 for a colour whose
// samples are all black, 4096 for one absent or when green is all black.
std::array<std::uint32_t, 3> modelGreyWorldGains(const RawSource& s, const RawFrameBytes& f,
                                                 const std::array<std::uint32_t, 4>& black) {
  // No black level, unit gains and the native scale bring the samples out at their stored values,
  // so the model works for each packing without unpacking code of its own.
  Processing plain;
  plain.scale16 = PXLRAW_SCALE_NATIVE;
  const Bytes bytes = libraryRaw(s, f, PXLRAW_FORMAT_SAMPLES16, plain);
  // The colours of the first two rows of each pattern type, as names.
  const char* const layout[4] = {"GRBG", "RGGB", "BGGR", "GBRG"};
  // Indexed red, green, blue, like the gains. The sums are whole numbers, which doubles hold
  // exactly far beyond the size of these frames.
  double sum[3] = {0, 0, 0}, count[3] = {0, 0, 0};
  for (std::int32_t r = 0; r < f.height; ++r)
    for (std::int32_t c = 0; c < f.width; ++c) {
      // The position in the 2x2 block, row by row, which indexes both the layout string and the
      // black levels. Row 1, column 0 is site 2, and in RGGB that is a G.
      const std::size_t site = static_cast<std::size_t>(2 * (r % 2) + c % 2);
      const char colour = layout[s.pattern][site];
      const int k = colour == 'R' ? 0 : colour == 'G' ? 1 : 2;
      std::uint16_t v = 0;
      // The samples are 16-bit values in the machine's byte order inside a byte vector; copying
      // them out avoids an unaligned or wrongly typed read.
      std::memcpy(&v, bytes.data() + 2 * (static_cast<std::size_t>(r) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(c)), 2);
      // A sample at or below its black level adds 0. The comparison has to come first because the
      // subtraction is unsigned and would wrap round. The sample is still counted, so it lowers
      // the mean of its colour.
      sum[k] += v > black[site] ? v - black[site] : 0;
      count[k] += 1;
    }
  std::array<std::uint32_t, 3> gains{4096, 4096, 4096};
  // Without any green signal there is nothing to match the other colours to, so all three gains
  // stay at 4096, which is 1.0.
  if (count[1] == 0 || sum[1] == 0) return gains;
  const double green = sum[1] / count[1];
  // Green is the reference and keeps its 4096; red and blue are brought to its mean.
  for (const int k : {0, 2}) {
    if (count[k] == 0) continue;
    const double mean = sum[k] / count[k];
    const double scaled = 4096.0 * green;
    // A mean of 0 is caught before the division. With green at 200, a mean of 100 gives 819200 /
    // 100 = 8192, a gain of 2, and a mean of 300 gives 2730.67, which rounds to 2731.
    const double gain = mean == 0 ? 65536.0 : std::floor(scaled / mean + 0.5);
    // The limit is applied while the gain is still a double, since converting one too large for 32
    // bits would be undefined. 65536 is a gain of 16.
    gains[static_cast<std::size_t>(k)] = gain >= 65536.0 ? 65536u : static_cast<std::uint32_t>(gain);
  }
  return gains;
}

// pxlraw_convert's output, planes one after another without padding.
Bytes libraryRaw(const RawSource& s, const RawFrameBytes& f, std::int32_t format,
                 const Processing& p) {
  // The expected side of the comparisons: the same frame and settings go straight to the library
  // in one call, and the tool has to give the same values.
  pxlraw_Source source;
  pxlraw_initSource(&source, sizeof source);
  source.width = f.width;
  source.height = f.height;
  source.packing = s.packing;
  source.bits = s.bits;
  source.pattern = s.pattern;
  // The source points into the frame's own bytes, so the frame has to outlive the conversion.
  source.data = f.bytes.data();
  source.stride = f.stride;
  pxlraw_Options options;
  pxlraw_initOptions(&options, sizeof options);
  for (std::size_t k = 0; k < 4; ++k) options.blackLevel[k] = p.black[k];
  options.whiteLevel = p.white;
  for (std::size_t k = 0; k < 3; ++k) {
    // Rounded rather than cut off, so a product that falls just short of a whole number in
    // floating point does not lose a step.
    options.gain[k] = static_cast<std::uint32_t>(std::lround(p.gains[k] * PXLRAW_GAIN_ONE));
    options.greyWeights[k] = p.weights[k];
  }
  options.scale16 = p.scale16;
  // This has to follow the loop above, as it replaces the gains set there. The model's gains are
  // already in fixed point and are copied as they are. It measures with the same black levels that
  // the conversion then subtracts.
  if (p.greyWorld) {
    const std::array<std::uint32_t, 3> gains = modelGreyWorldGains(s, f, p.black);
    for (std::size_t k = 0; k < 3; ++k) options.gain[k] = gains[k];
  }
  options.demosaic = p.demosaic;
  for (std::size_t k = 0; k < 9; ++k) options.colourMatrix[k] = p.matrix[k];
  options.curve = p.curve;
  options.gamma = p.gamma;
  const bool planar = format == PXLRAW_FORMAT_PLANES8 || format == PXLRAW_FORMAT_PLANES16;
  // Rows follow each other without padding, so the result can be compared directly with decoded
  // pixels or a raw file. A 16x6 RGB48 picture has a stride of 16 * 6 = 96 bytes and 576 bytes in
  // all.
  const std::int64_t stride = f.width * pelBytes(format);
  // The size of one plane. The storage below rounds an odd byte total up to a whole 16-bit
  // element, for instance 15 bytes to 8 elements, and the copy at the end leaves that spare byte
  // out.
  const std::size_t planeBytes = static_cast<std::size_t>(stride * f.height);
  // uint16_t storage: 16-bit planes are aligned.
  std::vector<std::uint16_t> storage((planeBytes * (planar ? 3 : 1) + 1) / 2);
  auto* bytes = reinterpret_cast<std::uint8_t*>(storage.data());
  pxlraw_Output output;
  pxlraw_initOutput(&output, sizeof output);
  output.format = format;
  // Planar output gets its red, green and blue planes one behind the other; an interleaved format
  // uses the first pointer alone.
  for (std::size_t k = 0; k < (planar ? 3u : 1u); ++k) output.data[k] = bytes + k * planeBytes;
  output.stride = stride;
  // A refused conversion throws, so a badly set up case fails here and is not compared with an
  // untouched buffer.
  if (pxlraw_convert(&source, &options, &output) != statusOk)
    throw std::runtime_error("pxlraw_convert failed");
  return Bytes(bytes, bytes + planeBytes * (planar ? 3 : 1));
}

// Views a byte string as 16-bit values in the machine's byte order. The length has to be even,
// because all the bytes are copied into length / 2 values.
std::vector<std::uint16_t> samples16(const Bytes& bytes) {
  std::vector<std::uint16_t> values(bytes.size() / 2);
  std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

// The geometry options for a frame. The stride is passed even for unpadded frames, so the tool and
// libraryRaw work from the same three numbers.
Strings frameArguments(const RawFrameBytes& f) {
  return {"--width", std::to_string(f.width), "--height", std::to_string(f.height), "--stride",
          std::to_string(f.stride)};
}

// ---- Format names -----------------------------------------------------

struct NameCase {
  Strings format;  // --format NAME and what it needs
  // What the name has to mean; it feeds both the random frame and the library call.
  RawSource source;
};

// GoogleTest finds this by argument type and uses it when it prints the parameter, so a failing
// case shows its options and not the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) {
  for (const std::string& a : c.format) *os << a << " ";
}

// Adds nothing to GoogleTest's fixture; the type ties the test body to its table of names.
class ToolRawName : public testing::TestWithParam<NameCase> {};

// The samples with per-colour gains and per-site black levels: the
// packing, depth and layout all show in them.
TEST_P(ToolRawName, IsThePackingDepthAndLayoutItNames) {
  const NameCase& c = GetParam();
  // A width of 12 is made of whole sample groups, for 10-bit rows three groups of 4. The 3 bytes
  // of padding make the stride differ from the row length, so it matters that the option is
  // honoured.
  const RawFrameBytes frame = randomRawFrame(c.source, 12, 4, 3);
  Processing p;
  // These options and the fields below say the same thing twice, once for the tool and once for
  // the library, and have to be changed together. All four black levels and all three gains
  // differ, so a wrong pattern moves them to other samples and shows in the output.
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
  // Stops the test here when the tool fails, with its error text, before an output file that may
  // not exist is read.
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(readFile(dir / "out.raw"), libraryRaw(c.source, frame, PXLRAW_FORMAT_SAMPLES16, p));
}

constexpr std::int32_t kMono = PXLRAW_MONOCHROME;
// Short names that keep the rows of the tables below readable.
constexpr std::int32_t k16 = PXLRAW_PACKING_16LE, kCsi2 = PXLRAW_PACKING_CSI2,
                       kPfnc = PXLRAW_PACKING_PFNC, kGige = PXLRAW_PACKING_GIGE12;

// Each row pairs a name with the packing, bits and pattern it must select, the pattern counted as
// 0 grbg, 1 rggb, 2 bggr, 3 gbrg. The ending p has two meanings: bayer, s and y names mean CSI-2
// packing, mono names mean PFNC, so y10p and mono10p differ. The ending packed means GigE 12-bit,
// and no ending means 16-bit words, or plain bytes for mono8. In the last rows gige12 and 8bit
// come without --bits, since each has a single depth.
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
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters and digits.
  const char* name;
  // Has to describe the same format as the options in the next field; the frame is made from this
  // one and read by the tool through the other.
  RawSource source;
  Strings format;
  Strings options;          // the output's and the processing's
  // The library output that holds the same values as the file the tool writes.
  std::int32_t libraryFormat;
  Processing processing;    // its library side (options unused)
  // Chooses the output file's name and how it is read back: decoded as an 8-bit or 16-bit PNG, or
  // compared byte for byte.
  enum Kind { png8, png16, raw } kind;
  // Entry i is the library plane expected at place i of the file. The library's planes are red,
  // green, blue, so {1, 2, 0} stands for green, blue, red.
  std::array<int, 3> planeOrder{0, 1, 2};  // of the raw file, for gbrp layouts
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class ToolRawOutput : public testing::TestWithParam<OutputCase> {};

// Converts one random frame twice, through the tool and through libraryRaw, and compares the
// values. PNG files are decoded first, so how they are compressed has no influence.
TEST_P(ToolRawOutput, IsTheLibrarysOutput) {
  const OutputCase& c = GetParam();
  // For 12-bit samples the rows are 24 bytes and the stride is 26.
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
      // PNG stores 16-bit samples high byte first. readPng16 gives them back in the machine's
      // order, which is also how samples16 reads the library's bytes.
      EXPECT_EQ(png.samples, samples16(expected));
      // Tagged with the curve the values hold: linear, sRGB, 1 / gamma.
      const std::uint32_t gamma =
          c.processing.curve == PXLRAW_CURVE_SRGB    ? 45455u
          : c.processing.curve == PXLRAW_CURVE_GAMMA ? static_cast<std::uint32_t>(
                                                           std::lround(100000 / c.processing.gamma))
                                                     : 100000u;
      // A gAMA chunk holds 100000 times the file's exponent: 1 / 2.2 is written as 45455 and 1 /
      // 2.4 as 41667. Pictures without a curve, the samples among them, carry 100000.
      EXPECT_EQ(png.gamma, gamma);
      break;
    }
    case OutputCase::raw: {
      // A third of the output is a plane only in the planar formats; the value is used just for
      // cases with a changed plane order, which are planar.
      const std::size_t plane = expected.size() / 3;
      if (c.planeOrder != std::array<int, 3>{0, 1, 2}) {
        Bytes reordered;
        // For {1, 2, 0} and 16x6 planes of 96 bytes this takes bytes 96 to 191, then 192 to 287,
        // then 0 to 95.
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

// The two sources most cases share. Each goes with the format options of the matching name below,
// and the two have to agree.
const RawSource kRggb12p{kCsi2, 12, 1};
const RawSource kMono10p{kPfnc, 10, kMono};
const Strings kRggb12pFormat{"--format", "bayer_rggb12p"};
const Strings kMono10pFormat{"--format", "mono10p"};

// The library side of kLevels. The black levels differ from site to site and the gains from colour
// to colour, so swapped sites or colours change the result.
Processing levels() {
  Processing p;
  p.black = {64, 60, 66, 62};
  // Below 4095, the largest 12-bit value, so some random samples can lie above white.
  p.white = 3000;
  p.gains = {1.75, 1, 1.25};
  return p;
}
// The command line side of levels(); a change in one needs the same change in the other.
const Strings kLevels{"--black", "64,60,66,62", "--white", "3000", "--gains", "1.75,1,1.25"};

// The library side of --scale16 native, where samples keep the range of their own depth.
Processing native() {
  Processing p;
  p.scale16 = PXLRAW_SCALE_NATIVE;
  return p;
}

// --develop with levels, grey-world gains, or the choices it leaves open.
Processing developedWith(const Processing& base) {
  // Keeps the levels and gains of the base and changes just the two settings that --develop
  // brings.
  Processing p = base;
  p.demosaic = PXLRAW_DEMOSAIC_GRADIENT;
  p.curve = PXLRAW_CURVE_SRGB;
  return p;
}
// The library side of --black 64,60,66,62 alone. Grey-world cases start from it because their
// gains are measured and not given.
Processing blackOnly() {
  Processing p;
  p.black = {64, 60, 66, 62};
  return p;
}
// Only marks the request. The frame is not made yet when the tables are built, so libraryRaw works
// out the gains once it has the frame.
Processing greyWorld(Processing p) {
  p.greyWorld = true;
  return p;
}
Processing bilinearGammaMatrix() {
  // Starts from the --develop defaults and replaces the demosaic, curve and matrix, as explicit
  // options do on the command line.
  Processing p = developed();
  p.demosaic = PXLRAW_DEMOSAIC_BILINEAR;
  p.curve = PXLRAW_CURVE_GAMMA;
  p.gamma = 1.8;
  // 1.5 -0.25 -0.25 / -0.125 1.25 -0.125 / 0 -0.5 1.5 in Q12; 0.0001 rounds to 0.
  p.matrix = {6144, -1024, -1024, -512, 5120, -512, 0, -2048, 6144};
  return p;
}
// The command line side of the matrix in bilinearGammaMatrix. A coefficient is multiplied by 4096
// and rounded: -0.125 gives -512, and 0.0001 gives 0.41, which becomes 0.
const Strings kMatrix{"--matrix", "1.5,-0.25,-0.25,-0.125,1.25,-0.125,0.0001,-0.5,1.5"};
// A curve without --develop, so the demosaic stays bilinear.
Processing gamma24() {
  Processing p;
  p.curve = PXLRAW_CURVE_GAMMA;
  p.gamma = 2.4;
  return p;
}
Processing developedGrey() {
  Processing p = developed();
  // Not the default weights, so a tool that dropped --weights would give another grey. The same
  // values are used by weights().
  p.weights = {0.5, 0.25, 0.25};
  return p;
}

// The library side of --weights without --develop: linear curve and bilinear demosaic.
Processing weights() {
  Processing p;
  p.weights = {0.5, 0.25, 0.25};
  return p;
}

using K = OutputCase::Kind;
// A pair of empty braces in the processing place is a default Processing. The rows also pin what
// the tool chooses by itself: a mosaic becomes RGB and a monochrome format grey when --to is
// missing, PNG pictures are 8-bit without --depth, --raw writes RGB as separate planes, and a
// --raw-out name ending in 16le or 48le sets 16-bit values without --depth. Samples are 16-bit in
// any case. Bgra and Bgr0 expect the same library bytes, the fourth one included.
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
                   PXLRAW_FORMAT_RGB48, {}, K::raw},
        // --develop and the colour options.
        OutputCase{"Develop", kRggb12p, kRggb12pFormat, {"--develop"}, PXLRAW_FORMAT_RGB24,
                   developed(), K::png8},
        OutputCase{"DevelopWithLevels", kRggb12p, kRggb12pFormat, Strings{"--develop"} + kLevels,
                   PXLRAW_FORMAT_RGB24, developedWith(levels()), K::png8},
        OutputCase{"DevelopGreyWorld", kRggb12p, kRggb12pFormat,
                   {"--develop", "--black", "64,60,66,62", "--gains", "grey-world"},
                   PXLRAW_FORMAT_RGB24, greyWorld(developedWith(blackOnly())), K::png8},
        OutputCase{"DevelopGreyWorldGige12", {kGige, 12, 2}, {"--format", "bayer_bggr12packed"},
                   {"--develop", "--gains", "grey-world"}, PXLRAW_FORMAT_RGB24,
                   greyWorld(developed()), K::png8},
        OutputCase{"DevelopGreyWorld10BitWords", {k16, 10, 0}, {"--format", "bayer_grbg10"},
                   {"--develop", "--gains", "grey-world", "--black", "8"}, PXLRAW_FORMAT_RGB24,
                   [] {
                     Processing p = greyWorld(developed());
                     // The single level of --black 8 stands for all four sites.
                     p.black = {8, 8, 8, 8};
                     return p;
                   }(),
                   K::png8},
        OutputCase{"DevelopGbrgCsi2Raw16", {kCsi2, 10, 3}, {"--format", "sgbrg10p"},
                   {"--develop", "--raw-out", "gbrp16le"}, PXLRAW_FORMAT_PLANES16, developed(),
                   K::raw, {1, 2, 0}},
        OutputCase{"DevelopBilinearGammaMatrix", kRggb12p, kRggb12pFormat,
                   Strings{"--develop", "--demosaic", "bilinear", "--curve", "gamma:1.8"} + kMatrix,
                   PXLRAW_FORMAT_RGB24, bilinearGammaMatrix(), K::png8},
        OutputCase{"Develop16Png", kRggb12p, kRggb12pFormat, {"--develop", "--depth", "16"},
                   PXLRAW_FORMAT_RGB48, developed(), K::png16},
        OutputCase{"Develop16PngNative", kRggb12p, kRggb12pFormat,
                   {"--develop", "--depth", "16", "--scale16", "native"}, PXLRAW_FORMAT_RGB48,
                   [] {
                     Processing p = developed();
                     // The native scale changes the range of the values but not the curve, so the
                     // file is still expected to carry the sRGB tag.
                     p.scale16 = PXLRAW_SCALE_NATIVE;
                     return p;
                   }(),
                   K::png16},
        OutputCase{"Gamma16Png", kRggb12p, kRggb12pFormat, {"--curve", "gamma:2.4", "--depth", "16"},
                   PXLRAW_FORMAT_RGB48, gamma24(), K::png16},
        OutputCase{"DevelopGrey", kRggb12p, kRggb12pFormat,
                   {"--develop", "--to", "grey", "--weights", "0.5,0.25,0.25"},
                   PXLRAW_FORMAT_GREY8, developedGrey(), K::png8},
        OutputCase{"DevelopMono", kMono10p, kMono10pFormat, {"--develop"}, PXLRAW_FORMAT_GREY8,
                   developed(), K::png8},
        OutputCase{"DevelopLinearCurve", kRggb12p, kRggb12pFormat,
                   {"--develop", "--curve", "linear"}, PXLRAW_FORMAT_RGB24,
                   [] {
                     Processing p = developed();
                     // An explicit --curve wins over the one --develop brings, while the gradient
                     // demosaic stays.
                     p.curve = PXLRAW_CURVE_LINEAR;
                     return p;
                   }(),
                   K::png8},
        OutputCase{"GammaCurveWithoutDevelop", kRggb12p, kRggb12pFormat, {"--curve", "gamma:2.4"},
                   PXLRAW_FORMAT_RGB24, gamma24(), K::png8},
        OutputCase{"GradientWithoutDevelop", kRggb12p, kRggb12pFormat, {"--demosaic", "gradient"},
                   PXLRAW_FORMAT_RGB24,
                   [] {
                     Processing p;
                     // The opposite of the case with a linear curve: --demosaic alone must not
                     // bring the sRGB curve along.
                     p.demosaic = PXLRAW_DEMOSAIC_GRADIENT;
                     return p;
                   }(),
                   K::png8},
        OutputCase{"GreyWorldSamples", kRggb12p, kRggb12pFormat,
                   Strings{"--to", "samples", "--gains", "grey-world", "--black", "64,60,66,62"},
                   PXLRAW_FORMAT_SAMPLES16, greyWorld(blackOnly()), K::png16}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// ---- Grey-world gains --------------------------------------------------

struct GreyWorldCase {
  // The test's name suffix, with the same limits as in OutputCase.
  const char* name;
  std::array<std::uint16_t, 3> sample;    // R, G, B of a 12-bit RGGB frame
  // The expected values are written out by hand, so this table checks the tool's gains without
  // relying on modelGreyWorldGains.
  std::array<std::uint16_t, 3> balanced;  // what --to samples then holds
};

void PrintTo(const GreyWorldCase& c, std::ostream* os) { *os << c.name; }

class ToolGreyWorld : public testing::TestWithParam<GreyWorldCase> {};

// A 6x4 frame of one value per colour, black level 64: the gains make red
// and blue as bright as green, within the library's largest gain.
TEST_P(ToolGreyWorld, MakesRedAndBlueAsBrightAsGreen) {
  const GreyWorldCase& c = GetParam();
  // The command line below repeats these numbers as text and has to follow them.
  constexpr int kWidth = 6, kHeight = 4;
  Bytes frame;
  std::vector<std::uint16_t> expected;
  for (int r = 0; r < kHeight; ++r)
    for (int col = 0; col < kWidth; ++col) {
      // Even rows alternate red and green, odd rows green and blue, which is RGGB; k indexes the
      // colours as in the case's arrays.
      const std::size_t k = r % 2 == 0 ? (col % 2 == 0 ? 0 : 1) : (col % 2 == 0 ? 1 : 2);
      // The format stores 16-bit words with the low byte first: 264 is written as 8, then 1.
      frame.push_back(static_cast<std::uint8_t>(c.sample[k] & 0xFF));
      frame.push_back(static_cast<std::uint8_t>(c.sample[k] >> 8));
      expected.push_back(c.balanced[k]);
    }
  const TempDir dir;
  writeFile(dir / "in.raw", frame);
  // The native scale leaves 12-bit values unstretched, so the output can be compared with the
  // small numbers in the table. The one black level applies to all sites.
  const ToolRun run = runTool({"--in", "in.raw", "--format", "bayer_rggb12", "--width", "6",
                               "--height", "4", "--black", "64", "--gains", "grey-world", "--to",
                               "samples", "--scale16", "native", "--raw", "--out", "out.raw"},
                              dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(samples16(readFile(dir / "out.raw")), expected);
}

// The values follow from (sample - 64) * gain. In GreenAllBlack the gains are 1, so 100 gives 36
// and 80 gives 16, while the green 10 lies below black and gives 0.
INSTANTIATE_TEST_SUITE_P(
    EachFrame, ToolGreyWorld,
    testing::Values(
        // Means 100, 200, 400 above black: gains 2, 1, 0.5.
        GreyWorldCase{"HalvesAndDoubles", {164, 264, 464}, {200, 200, 200}},
        // Red 1 above black would need 200: the largest gain, 16.
        GreyWorldCase{"RedClampedToTheLargestGain", {65, 264, 464}, {16, 200, 200}},
        // Red all black: the largest gain too; blue 3 above black would
        // need 4096 * 200 / 3, above the largest gain: 3 * 16 = 48.
        GreyWorldCase{"RedAllBlack", {40, 264, 67}, {0, 200, 48}},
        // Green all black: nothing to balance, unit gains.
        GreyWorldCase{"GreenAllBlack", {100, 10, 80}, {36, 0, 16}}),
    [](const testing::TestParamInfo<GreyWorldCase>& info) { return std::string(info.param.name); });

// ---- Threads, chunks, arriving rows -----------------------------------

struct RunCase {
  const char* name;
  // Added after the options of each output, so it must not change the expected picture, just the
  // way the work is divided.
  Strings options;  // how the frame is converted
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// One kind of output to be repeated in each way of running: its command line options, and the
// format and processing with which libraryRaw gives the same bytes.
struct RunOutput {
  Strings options;
  std::int32_t format;
  Processing processing;
};

// The parameter is the way of running; the outputs are a list inside the test, so each way is
// tried with each output.
class ToolRawRun : public testing::TestWithParam<RunCase> {};

// A 20x70 frame (bands of the band layer are at least 16 rows) in every
// output kind: the output of one pxlraw_convert call, however it is run.
TEST_P(ToolRawRun, IsTheOneCallOutput) {
  const RunCase& c = GetParam();
  // Rows are 30 bytes and the stride 33. With bands of at least 16 rows, 70 rows have room for
  // four, so two and three threads can each get a band and five threads are more than there are
  // bands.
  const RawFrameBytes frame = randomRawFrame(kRggb12p, 20, 70, 3);
  const TempDir dir;
  writeFile(dir / "in.raw", frame.bytes);
  // Planar, interleaved, grey and sample outputs in both depths, some with levels or a gradient
  // demosaic, so that joins between bands or chunks are checked for each way of writing rows.
  const std::vector<RunOutput> outputs{
      {{"--raw", "--depth", "16"}, PXLRAW_FORMAT_PLANES16, {}},
      {Strings{"--raw"} + kLevels, PXLRAW_FORMAT_PLANES8, levels()},
      {{"--raw", "--to", "grey", "--depth", "16"}, PXLRAW_FORMAT_GREY16, {}},
      {{"--raw", "--to", "samples"}, PXLRAW_FORMAT_SAMPLES16, {}},
      {{"--raw-out", "bgra", "--develop", "--gains", "grey-world"}, PXLRAW_FORMAT_BGRA32,
       greyWorld(developed())},
      {{"--raw-out", "rgb48le", "--develop", "--black", "64,60,66,62"}, PXLRAW_FORMAT_RGB48,
       developedWith(blackOnly())},
  };
  for (const RunOutput& o : outputs) {
    // One test runs all the outputs, so a failure has to say which options it belongs to.
    SCOPED_TRACE(testing::PrintToString(o.options));
    const ToolRun run = runTool(Strings{"--in", "in.raw", "--out", "out.raw"} + kRggb12pFormat +
                                    frameArguments(frame) + o.options + c.options,
                                dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // The expected bytes come from a single call over the whole frame. With grey-world gains this
    // also means that the gains are those of the whole frame, even when the rows are converted in
    // pieces.
    EXPECT_EQ(readFile(dir / "out.raw"), libraryRaw(kRggb12p, frame, o.format, o.processing));
  }
}

// The row counts are picked around the 70 rows of the frame and the two-row colour pattern: 2 fits
// the pattern, 7 splits it, 100 is longer than the frame, and 69 leaves a single row for the last
// step.
INSTANTIATE_TEST_SUITE_P(
    EachWay, ToolRawRun,
    testing::Values(RunCase{"TwoThreads", {"--threads", "2"}},
                    RunCase{"ThreeThreads", {"--threads", "3"}},
                    RunCase{"FiveThreadsPortable", {"--threads", "5", "--portable"}},
                    RunCase{"OnePerProcessor", {"--threads", "0"}},
                    RunCase{"ChunksOfTwoRows", {"--chunk-rows", "2"}},
                    RunCase{"ChunksOfSevenRows", {"--chunk-rows", "7"}},
                    RunCase{"ChunksLongerThanTheFrame", {"--chunk-rows", "100"}},
                    RunCase{"ArrivingOneRowAtATime", {"--arriving", "1"}},
                    RunCase{"ArrivingThreeRowsAtATime", {"--arriving", "3"}},
                    RunCase{"ArrivingSixtyNineRows", {"--arriving", "69"}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// --time names how the frame was converted.
TEST(ToolRaw, TimeNamesTheBandLayerAndTheRows) {
  // Rows are 16 * 10 / 8 = 20 bytes and the padding is 2, which gives the stride 22 that the
  // output has to name.
  const RawFrameBytes frame = randomRawFrame(kMono10p, 16, 40, 2);
  const TempDir dir;
  writeFile(dir / "in.raw", frame.bytes);
  // The label is a piece of a regular expression and not plain text: [12] accepts one or two
  // threads.
  for (const auto& [options, label] :
       {std::pair<Strings, std::string>{{"--threads", "2"},
                                        "pxlraw_convert, the band layer on [12] threads"},
        {{"--chunk-rows", "8"}, "pxlraw_convertRows, chunks of 8 rows"},
        {{"--arriving", "4"}, "pxlraw_convertRows, partial processing, 4 rows at a time"}}) {
    const ToolRun run =
        runTool(Strings{"--in", "in.raw", "--format", "mono10p", "--time"} + frameArguments(frame) +
                    options,
                dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // regex_match has to cover the whole output, so an additional line fails the test. The
    // measured times are matched by form alone, as they change from run to run.
    EXPECT_TRUE(std::regex_match(
        run.out, std::regex(label + " \\(16x40 mono10p, stride 22\\): median [0-9.]+ ms of "
                                    "[0-9]+ runs, [0-9.]+ MP/s\n")))
        << run.out;
  }
}

// An 8-bit mosaic through libpxlraw gives the PNG that pxl's own Bayer
// export gives.
TEST(ToolRaw, EightBitMosaicPngIsTheBayerExportsPng) {
  const RawFrame frame = randomFrame("bayer", 14, 6, 0, 2);
  const TempDir dir;
  writeFile(dir / "in.raw", frame.bytes);
  // Shared by both runs, so they read the same file with the same size and pattern and differ just
  // in the format options.
  const Strings size{"--in", "in.raw", "--width", "14", "--height", "6", "--pattern", "bggr"};
  ASSERT_EQ(runTool(size + Strings{"--format", "bayer", "--out", "pxl.png"}, dir.path()).exitStatus,
            0);
  // The 8bit packing needs no --bits, and --to is left out, so both runs use the tool's default
  // output for a mosaic.
  ASSERT_EQ(runTool(size + Strings{"--format", "raw", "--packing", "8bit", "--out", "raw.png"},
                    dir.path())
                .exitStatus,
            0);
  // The decoded pixels are compared and not the files, which may differ in compression or extra
  // chunks.
  EXPECT_EQ(readPng(dir / "raw.png").pixels, readPng(dir / "pxl.png").pixels);
}

// --time names the export and the frame, and writes nothing else.
TEST(ToolRaw, TimeNamesTheExportAndTheFrame) {
  const RawFrameBytes frame = randomRawFrame(kMono10p, 16, 6, 2);
  const TempDir dir;
  writeFile(dir / "in.raw", frame.bytes);
  // There is no --out here, and the check at the end shows that none is made up.
  const ToolRun run = runTool(Strings{"--in", "in.raw", "--format", "mono10p", "--time", "--portable"} +
                                  frameArguments(frame),
                              dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Without options for threads, chunks or arriving rows the label is that of a single call, and
  // --portable has to appear inside the parentheses.
  EXPECT_TRUE(std::regex_match(run.out, std::regex("pxlraw_convert, one call \\(16x6 mono10p, stride 22, "
                                                   "portable paths\\): median [0-9.]+ ms of [0-9]+ "
                                                   "runs, [0-9.]+ MP/s\n")))
      << run.out;
  // The input is still the one file in the directory: a timing run leaves no picture behind.
  EXPECT_EQ(dir.entries(), Strings{"in.raw"});
}

// Frames of a raw format back to back: 16-bit PNG files, or one stream.
TEST(ToolRaw, SequencesOfRawFrames) {
  const RawSource source = kMono10p;
  std::vector<RawFrameBytes> frames;
  Bytes stream;
  for (int k = 0; k < 3; ++k) {
    // Padding 0 lets the frames lie directly behind one another, as the last row of a padded frame
    // would lack its padding. Each frame is 3 rows of 10 bytes, so the stream has 90 bytes.
    frames.push_back(randomRawFrame(source, 8, 3, 0));
    stream = stream + frames.back().bytes;
  }
  const TempDir dir;
  writeFile(dir / "in.raw", stream);
  // The frames share one size and stride, so the arguments of the first describe them all.
  const Strings common = Strings{"--in", "in.raw", "--format", "mono10p"} + frameArguments(frames[0]);
  const ToolRun raw =
      runTool(common + Strings{"--frames", "all", "--raw-out", "gray16le", "-o", "-"}, dir.path());
  ASSERT_EQ(raw.exitStatus, 0) << raw.err;
  Bytes expected;
  for (const RawFrameBytes& f : frames) expected = expected + libraryRaw(source, f, PXLRAW_FORMAT_GREY16, {});
  // With -o - the pictures arrive on standard output, and the text captured there is turned back
  // into bytes for the comparison.
  EXPECT_EQ(Bytes(raw.out.begin(), raw.out.end()), expected);

  // The first frame is skipped but still counted: the number in the file name is the frame's place
  // in the input, starting at 1, so the files are f2.png and f3.png.
  ASSERT_EQ(runTool(common + Strings{"--skip", "1", "--depth", "16", "--out", "f%d.png"}, dir.path())
                .exitStatus,
            0);
  EXPECT_EQ(dir.entries(), (Strings{"f2.png", "f3.png", "in.raw"}));
  // File number k holds frames[k - 1], because the vector counts from 0.
  for (int k = 2; k <= 3; ++k)
    EXPECT_EQ(readPng16(dir / (std::to_string(k).insert(0, 1, 'f') + ".png")).samples,
              samples16(libraryRaw(source, frames[static_cast<std::size_t>(k - 1)], PXLRAW_FORMAT_GREY16, {})));
}

// ---- Errors -----------------------------------------------------------

struct RawError {
  const char* name;
  Strings options;
  // The text without the program's name in front and the line end behind, both of which the test
  // adds.
  std::string message;
  // In this table 2 marks options that are refused as such, and 1 marks failures that show up with
  // the input file or in the library's conversion.
  int exitStatus;
};

void PrintTo(const RawError& c, std::ostream* os) { *os << c.name; }

class ToolRawError : public testing::TestWithParam<RawError> {};

// A 4x2 12-bit CSI-2 frame (12 bytes) in in.raw; nothing is written.
TEST_P(ToolRawError, OneLineAndNoOutput) {
  const RawError& c = GetParam();
  const TempDir dir;
  // Two rows of 4 * 12 / 8 = 6 bytes, just enough for the default size, so the file is not to
  // blame unless a case changes the size.
  writeFile(dir / "in.raw", Bytes(12, 0x80));
  // The frame's options, where the case gives no other.
  Strings arguments = c.options;
  // Each default is added only when its option is missing, so a case can bring its own:
  // WidthNotWholeGroups sets --width 6 and still gets --in and --height.
  for (const auto& [option, value] : {std::pair<std::string, std::string>{"--in", "in.raw"},
                                      {"--width", "4"},
                                      {"--height", "2"}})
    if (std::find(arguments.begin(), arguments.end(), option) == arguments.end())
      arguments = arguments + Strings{option, value};
  const ToolRun run = runTool(arguments, dir.path());
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  // The whole error output is compared, so the message has to be one exact line with nothing
  // before or after it.
  EXPECT_EQ(run.err, "pxl-convert: " + c.message + "\n");
  // The options name an output file in many cases; a refused run must not leave one, not even an
  // empty one.
  EXPECT_EQ(dir.entries(), Strings{"in.raw"});
}

// Each case breaks one rule and gives the other options it needs to get that far. The numbers sit
// just past the limits where there is one: gain 17 with 16 allowed, white 4096 with 4095 the
// largest 12-bit value, a stride of 5 for rows of 6 bytes. FileSize asks for 3 rows of 6 bytes,
// 18, from a file of 12. Values quoted in a message are part of the expected text, down to the
// digits of 17.000000.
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
        RawError{"ThreadsWithChunks",
                 {"--format", "bayer_rggb12p", "--threads", "2", "--chunk-rows", "2", "-o", "o.png"},
                 "--threads does not apply to --chunk-rows", 2},
        RawError{"ChunksAndArriving",
                 {"--format", "bayer_rggb12p", "--arriving", "2", "--chunk-rows", "2", "-o", "o.png"},
                 "--chunk-rows and --arriving exclude each other", 2},
        RawError{"ChunkOfOneRow", {"--format", "bayer_rggb12p", "--chunk-rows", "1", "-o", "o.png"},
                 "--chunk-rows must be at least 2, not 1", 2},
        RawError{"NegativeThreads", {"--format", "bayer_rggb12p", "--threads", "-1", "-o", "o.png"},
                 "--threads must be at least 0, not -1", 2},
        RawError{"DevelopOfSamples",
                 {"--format", "bayer_rggb12p", "--develop", "--to", "samples", "-o", "o.png"},
                 "--develop makes pictures: --to rgb or grey, not samples", 2},
        RawError{"CurveOfSamples",
                 {"--format", "mono12p", "--curve", "srgb", "--to", "samples", "-o", "o.png"},
                 "--curve makes pictures: --to rgb or grey, not samples", 2},
        RawError{"DemosaicOfMono", {"--format", "mono12p", "--demosaic", "gradient", "-o", "o.png"},
                 "--demosaic applies to mosaics, not the monochrome --format mono12p", 2},
        RawError{"MatrixOfMono",
                 {"--format", "mono12p", "--matrix", "1,0,0,0,1,0,0,0,1", "-o", "o.png"},
                 "--matrix applies to mosaics, not the monochrome --format mono12p", 2},
        RawError{"GreyWorldOfMono", {"--format", "mono12p", "--gains", "grey-world", "-o", "o.png"},
                 "--gains grey-world applies to mosaics, not the monochrome --format mono12p", 2},
        RawError{"UnknownDemosaic", {"--format", "bayer_rggb12p", "--demosaic", "nearest", "-o", "o.png"},
                 "unknown --demosaic 'nearest' (choose bilinear or gradient)", 2},
        RawError{"MatrixOfEight",
                 {"--format", "bayer_rggb12p", "--matrix", "1,0,0,0,1,0,0,0", "-o", "o.png"},
                 "--matrix needs 9 finite numbers separated by commas, not '1,0,0,0,1,0,0,0'", 2},
        RawError{"MatrixNotFinite",
                 {"--format", "bayer_rggb12p", "--matrix", "1,0,0,0,nan,0,0,0,1", "-o", "o.png"},
                 "--matrix needs 9 finite numbers separated by commas, not '1,0,0,0,nan,0,0,0,1'", 2},
        RawError{"MatrixCoefficientTooLarge",
                 {"--format", "bayer_rggb12p", "--matrix", "1,0,0,0,1,0,0,0,-32.5", "-o", "o.png"},
                 "--matrix coefficients are -32 to 32, not -32.500000", 2},
        RawError{"UnknownCurve", {"--format", "bayer_rggb12p", "--curve", "log", "-o", "o.png"},
                 "unknown --curve 'log' (choose srgb, linear or gamma:G)", 2},
        RawError{"GammaOutOfRange", {"--format", "bayer_rggb12p", "--curve", "gamma:11", "-o", "o.png"},
                 "--curve gamma:G needs G from 0.1 to 10, not '11'", 2},
        RawError{"GammaNotANumber", {"--format", "bayer_rggb12p", "--curve", "gamma:", "-o", "o.png"},
                 "--curve gamma:G needs G from 0.1 to 10, not ''", 2},
        RawError{"DevelopOfThePxlFormats",
                 {"--format", "bayer", "--pattern", "rggb", "--develop", "-o", "o.png"},
                 "--develop applies to raw formats, not --format bayer", 2},
        RawError{"GreyWorldOfThePxlFormats",
                 {"--format", "bayer", "--pattern", "rggb", "--to", "rgbi", "--gains", "grey-world",
                  "-o", "o.png"},
                 "--gains grey-world applies to raw formats, not --format bayer", 2},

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
  // A test of its own, because ToolRawError adds --in to each case. The directory starts empty and
  // has to stay so.
  const TempDir dir;
  const ToolRun run = runTool({"--format", "mono12p", "--width", "4", "--height", "2", "-o", "o.png"},
                              dir.path());
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err, "pxl-convert: --format mono12p needs --in\n");
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace tooltest
