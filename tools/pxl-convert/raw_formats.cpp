/*
 * Turns the words of a command line into the geometry of one raw sensor frame. rawFormatNamed
 * takes a format name apart from the left, prefix, pattern, bits and suffix, and leaves unset what
 * the name does not say. describeRawFrame fills those gaps from the options, refuses a value given
 * twice or missing, and has pxlraw_rowBytes judge the depth and the width. One table of packings
 * serves the name lookups, the messages and the depths that need no --bits. An unknown name comes
 * back as an empty optional, a bad combination as a usage error.
 */
#include "raw_formats.h"

#include <array>
#include <charconv>
#include <limits>
#include <vector>

#include "error.h"
#include "pxl/raw.h"

namespace pxlconvert {
namespace {

struct PackingInfo {
  std::int32_t packing;
  const char* name;
  const char* depths;  // for messages
  std::int32_t onlyBits;  // the one depth of the packing, or 0
};

// infoOf uses the packing value itself as the index, so the rows must stand in the order of the
// PXLRAW_PACKING_ values, counted from 0; a row out of place would lend its name and depths to
// another packing.
constexpr std::array<PackingInfo, 6> kPackings{{
    {PXLRAW_PACKING_8BIT, "8bit", "8", 8},
    {PXLRAW_PACKING_16LE, "16le", "8 to 16", 0},
    {PXLRAW_PACKING_16LE_MSB, "16le-msb", "8 to 16", 0},
    {PXLRAW_PACKING_CSI2, "csi2", "10, 12 or 14", 0},
    {PXLRAW_PACKING_PFNC, "pfnc", "10, 12 or 14", 0},
    {PXLRAW_PACKING_GIGE12, "gige12", "12", 12},
}};

const PackingInfo& infoOf(std::int32_t packing) {
  return kPackings[static_cast<std::size_t>(packing)];
}

// Every byte offset within a frame and every output stays below 2^31.
constexpr std::int64_t kMaxBytes = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMaxOutputBytesPerPixel = 8;

// "12p" after a prefix: the bits and what follows them.
std::optional<std::int32_t> bitsAt(std::string_view& rest) {
  // "12p" gives 12 and leaves "p" in `rest`. Without a leading number, or with one beyond 32 bits,
  // `rest` stays as it was. A minus sign is parsed as well, so negative values are left for the
  // lists of depths in packingOfSuffix to turn away.
  std::int32_t bits = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), bits);
  if (error != std::errc() || end == rest.data()) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  return bits;
}

bool oneOf(std::int32_t bits, std::initializer_list<std::int32_t> allowed) {
  for (const std::int32_t b : allowed)
    if (bits == b) return true;
  return false;
}

// The packing a suffix names after the bits, for mosaics ("p": CSI-2) or
// for monochrome GenICam names ("p": PFNC), and whether the bits fit it.
std::optional<std::int32_t> packingOfSuffix(std::string_view suffix, std::int32_t bits,
                                            std::int32_t packedAs) {
  // 8 is in none of these lists: mono8 therefore has a line of its own in rawFormatNamed, and
  // bayer8 is no name.
  if (suffix.empty() && oneOf(bits, {10, 12, 14, 16})) return PXLRAW_PACKING_16LE;
  if (suffix == "p" && oneOf(bits, {10, 12, 14})) return packedAs;
  if (suffix == "packed" && bits == 12) return PXLRAW_PACKING_GIGE12;
  return std::nullopt;
}

}  // namespace

std::optional<RawFormat> rawFormatNamed(std::string_view name) {
  RawFormat f{std::string(name), {}, {}, {}, true};
  if (name == "raw") return f;
  if (name == "mono8") return RawFormat{f.name, PXLRAW_PACKING_8BIT, 8, kMonochrome, false};
  std::string_view rest = name;
  // V4L2's names: srggb12p is bayer_rggb12p, sbggr16 bayer_bggr16.
  const bool v4l2 = rest.starts_with("s");
  // srggb12p loses its "s", matches rggb as the pattern, gives 12 bits and leaves "p", hence
  // CSI-2. A name that starts with "s" but has no pattern next ends as unknown.
  if (rest.starts_with("bayer") || v4l2) {
    rest.remove_prefix(v4l2 ? 1 : 5);
    if (v4l2 || rest.starts_with("_")) {
      if (!v4l2) rest.remove_prefix(1);
      for (std::int32_t t = 0; t < kPatternTypes; ++t)
        if (rest.starts_with(patternName(t))) {
          f.pattern = t;
          rest.remove_prefix(4);
          break;
        }
      // An underscore or a leading "s" promises a pattern, so finding none makes the name unknown.
      // bayer12p promises none and leaves the choice to --pattern.
      if (!f.pattern) return std::nullopt;
    }
    const std::optional<std::int32_t> bits = bitsAt(rest);
    if (!bits) return std::nullopt;
    f.bits = bits;
    f.packing = packingOfSuffix(rest, *bits, PXLRAW_PACKING_CSI2);
    if (!f.packing || (v4l2 && rest == "packed")) return std::nullopt;
    return f;
  }
  const bool genicam = rest.starts_with("mono");
  if (genicam || rest.starts_with("y")) {
    rest.remove_prefix(genicam ? 4 : 1);
    const std::optional<std::int32_t> bits = bitsAt(rest);
    if (!bits || (!genicam && rest == "packed")) return std::nullopt;
    f.bits = bits;
    // The same "p" stands for two layouts: mono12p is the PFNC bit stream, y12p is CSI-2 packing.
    f.packing = packingOfSuffix(rest, *bits, genicam ? PXLRAW_PACKING_PFNC : PXLRAW_PACKING_CSI2);
    if (!f.packing) return std::nullopt;
    f.pattern = kMonochrome;
    f.mosaic = false;
    return f;
  }
  return std::nullopt;
}

std::optional<std::int32_t> packingNamed(std::string_view name) {
  for (const PackingInfo& p : kPackings)
    if (name == p.name) return p.packing;
  return std::nullopt;
}

const char* packingName(std::int32_t packing) { return infoOf(packing).name; }

std::string packingNameList() {
  std::vector<std::string> names;
  for (const PackingInfo& p : kPackings) names.push_back(p.name);
  return nameList(names);
}

RawGeometry describeRawFrame(const RawFormat& format, const RawSourceChoice& choice,
                             std::int32_t width, std::int32_t height,
                             std::optional<std::int32_t> stride) {
  const std::string named = "--format " + format.name;
  RawGeometry g;
  // The packing and bits: the name's, or for raw the options'.
  if (format.packing && choice.packing)
    throw usageError("--packing applies to --format raw; " + format.name + " sets its own");
  if (format.bits && choice.bits)
    throw usageError("--bits applies to --format raw; " + format.name + " sets its own");
  if (!format.packing && !choice.packing)
    throw usageError(named + " needs --packing (" + packingNameList() + ")");
  // The checks before this leave exactly one of the two set, so the final 0 is never used. The
  // packing has to be settled before the bits, whose default comes from its table row.
  g.packing = format.packing.value_or(choice.packing.value_or(0));
  const PackingInfo& packing = infoOf(g.packing);
  if (!format.bits && !choice.bits && packing.onlyBits == 0)
    throw usageError(named + " --packing " + packing.name + " needs --bits (" + packing.depths +
                     ")");
  // raw with --packing gige12 and no --bits gets 12 here. An explicit --bits wins even when it
  // does not fit the packing; pxlraw_rowBytes judges it further down.
  g.bits = format.bits.value_or(choice.bits.value_or(packing.onlyBits));

  // The layout: the name's, or --pattern's.
  if (format.pattern && choice.pattern)
    throw usageError("--pattern does not apply to " + named + ", which " +
                     (format.mosaic ? "names its pattern" : "is monochrome"));
  if (!format.pattern && !choice.pattern)
    throw usageError(named + " needs --pattern (" + patternNameList() +
                     (format.mosaic && !format.packing ? " or mono)" : ")"));
  g.pattern = format.pattern.value_or(choice.pattern.value_or(0));
  // Only raw can become monochrome through --pattern; bayer12p with --pattern mono is refused,
  // because its name already says mosaic.
  if (g.pattern == kMonochrome && format.mosaic && format.packing)
    throw usageError(named + " is a mosaic: --pattern " + patternNameList() +
                     ", not mono (monochrome formats are mono10, mono12p, y10p, ...)");

  if (width < 1) throw usageError("--width must be at least 1, not " + std::to_string(width));
  if (height < 1) throw usageError("--height must be at least 1, not " + std::to_string(height));
  std::int64_t rowBytes = 0;
  switch (pxlraw_rowBytes(width, g.packing, g.bits, &rowBytes)) {
    case statusOk: break;
    case PXLRAW_ERR_BAD_BITS:
      throw usageError("--bits " + std::to_string(g.bits) + " is no depth of --packing " +
                       packing.name + " (" + packing.depths + ")");
    // Width and packing are already in range, so a remaining error is taken to mean a broken
    // group. Groups fill whole bytes: 2 samples of 12 bits are 3 bytes, 4 of 10 bits are 5, and 4
    // of 14 bits are 7.
    default: {
      const std::int32_t group = g.bits == 12 ? 2 : 4;
      throw usageError("--width " + std::to_string(width) + " is not a multiple of " +
                       std::to_string(group) + " samples, as " + packing.name + " rows of " +
                       std::to_string(g.bits) + "-bit samples are made of groups of " +
                       std::to_string(group));
    }
  }
  // This comparison is made in 64 bits and has to precede the narrowing to the frame's 32-bit
  // rowBytes.
  if (rowBytes > kMaxBytes)
    throw usageError("--width " + std::to_string(width) + " gives rows of " +
                     std::to_string(rowBytes) + " bytes, more than " + std::to_string(kMaxBytes));
  // Rows would overlap with a shorter stride. As a row has at least one byte, zero and negative
  // strides fail here too.
  if (stride && *stride < rowBytes)
    throw usageError("--stride " + std::to_string(*stride) + " is shorter than a row of " +
                     std::to_string(width) + " " + format.name + " samples (" +
                     std::to_string(rowBytes) + " bytes)");

  FrameGeometry& f = g.frame;
  f.format = Format::bayer;  // not used: `name` describes the frame
  f.width = width;
  f.height = height;
  f.rowBytes = static_cast<std::int32_t>(rowBytes);
  f.stride = stride.value_or(f.rowBytes);
  f.patternType = g.pattern;
  // "bayer12p rggb", "raw csi2 10-bit mono": the name and what the
  // options add to it.
  f.name = format.name;
  if (!format.packing)
    f.name += std::string(" ") + packing.name + " " + std::to_string(g.bits) + "-bit";
  if (!format.pattern) f.name += std::string(" ") + (g.monochrome() ? "mono" : patternName(g.pattern));
  // Dividing the limit gives at most 268435455 pixels, so a frame of 16384 x 16384, which has
  // 268435456, is refused by a single pixel even if its own bytes fit.
  if (f.frameBytes() > kMaxBytes || f.pixels() > kMaxBytes / kMaxOutputBytesPerPixel)
    throw usageError("a " + f.describe() + " frame is too large: frames and outputs must stay below " +
                     std::to_string(kMaxBytes) + " bytes");
  return g;
}

}  // namespace pxlconvert
