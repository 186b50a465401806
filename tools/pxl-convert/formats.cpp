/*
 * Holds the fixed tables of formats, outputs and Bayer patterns and answers lookups in both
 * directions. Going from a value to its entry is plain array indexing, while going from a name is
 * a linear search that yields nullopt for an unknown name. The name lists for messages are built
 * from the same tables, so they follow any change there.
 */
#include "formats.h"

#include <array>

namespace pxlconvert {
namespace {

// Entries must stand in the order of the Format enumerators, because infoOf uses the enum value as
// the index.
constexpr std::array<FormatInfo, 5> kFormats{{
    {Format::uyvy, "uyvy", "UYVY 4:2:2 (U Y0 V Y1)", 2, 4, "UYVY"},
    {Format::uyyvyy, "uyyvyy", "UYYVYY 4:1:1 (U Y0 Y1 V Y2 Y3)", 4, 6, "UYYVYY"},
    {Format::uyv, "uyv", "UYV 4:4:4 (U Y V)", 1, 3, "UYV"},
    {Format::rgb24, "rgb24", "interleaved 24-bit RGB (R G B)", 1, 3, "RGB"},
    {Format::bayer, "bayer", "8-bit Bayer mosaic", 1, 1, ""},
}};

// Same rule as above, for the Output enumerators.
constexpr std::array<OutputInfo, 5> kOutputs{{
    {Output::grey, "grey", "8-bit greyscale", 1},
    {Output::rgb, "rgb", "planar red, green, blue", 3},
    {Output::rgb565, "rgb565", "packed 16-bit 5-6-5 pels", 2},
    {Output::rgb32, "rgb32", "packed 32-bit pels (bytes B G R 0)", 4},
    {Output::rgbi, "rgbi", "white-balanced red, green, blue and intensity planes", 4},
}};

// The index is the pattern type. patternFromRow relies on this order: dropping the first row of
// grbg (0) leaves bggr (2), and rggb (1) pairs with gbrg (3).
constexpr std::array<const char*, kPatternTypes> kPatternNames{"grbg", "rggb", "bggr", "gbrg"};

// Callers name Item explicitly, since it cannot be deduced from a std::array argument.
template <typename Item>
std::vector<std::string> namesOf(std::span<const Item> items, auto&& nameOf) {
  std::vector<std::string> names;
  for (const Item& item : items) names.push_back(nameOf(item));
  return names;
}

}  // namespace

const FormatInfo& infoOf(Format format) { return kFormats[static_cast<std::size_t>(format)]; }
const OutputInfo& infoOf(Output output) { return kOutputs[static_cast<std::size_t>(output)]; }
std::span<const FormatInfo> allFormats() { return kFormats; }
std::span<const OutputInfo> allOutputs() { return kOutputs; }

std::optional<Format> formatNamed(std::string_view name) {
  for (const FormatInfo& f : kFormats)
    if (name == f.name) return f.format;
  return std::nullopt;
}

std::optional<Output> outputNamed(std::string_view name) {
  for (const OutputInfo& o : kOutputs)
    if (name == o.name) return o.output;
  return std::nullopt;
}

// patternType must be 0 to 3; the index is not checked.
const char* patternName(std::int32_t patternType) {
  return kPatternNames[static_cast<std::size_t>(patternType)];
}

std::optional<std::int32_t> patternNamed(std::string_view name) {
  for (std::int32_t t = 0; t < kPatternTypes; ++t)
    if (name == kPatternNames[static_cast<std::size_t>(t)]) return t;
  return std::nullopt;
}

std::string nameList(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Only the last name is preceded by "or": two names give "a or b", one stands alone, and no
    // names give an empty string.
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

std::string formatNameList() {
  return nameList(namesOf<FormatInfo>(kFormats, [](const FormatInfo& f) { return f.name; }));
}

std::string outputNameList() {
  return nameList(namesOf<OutputInfo>(kOutputs, [](const OutputInfo& o) { return o.name; }));
}

std::string patternNameList() {
  return nameList(namesOf<const char*>(kPatternNames, [](const char* name) { return name; }));
}

}  // namespace pxlconvert
