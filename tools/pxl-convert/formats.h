// The raw frame formats the tool reads, the outputs it writes, and the
// Bayer pattern names: their command-line names and their geometry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pxlconvert {

enum class Format { uyvy, uyyvyy, uyv, rgb24, bayer };
enum class Output { grey, rgb, rgb565, rgb32, rgbi };

struct FormatInfo {
  Format format;
  const char* name;
  const char* description;
  // A row is made of groups: `groupPixels` pixels in `groupBytes` bytes. The
  // tool takes whole groups only, so a row of `width` pixels has
  // width / groupPixels * groupBytes bytes.
  std::int32_t groupPixels;
  std::int32_t groupBytes;
  // The bytes of a group in memory order, one letter each: Y a pixel's luma
  // (pixels in order), U and V the group's chroma; R G B for rgb24. Empty
  // for Bayer.
  const char* groupLayout;
};

struct OutputInfo {
  Output output;
  const char* name;
  const char* description;
  // Bytes per pixel of the library's output laid out with no row padding
  // (planes one after another).
  std::int32_t bytesPerPixel;
};

const FormatInfo& infoOf(Format format);
const OutputInfo& infoOf(Output output);
std::span<const FormatInfo> allFormats();
std::span<const OutputInfo> allOutputs();

std::optional<Format> formatNamed(std::string_view name);
std::optional<Output> outputNamed(std::string_view name);

// Bayer pattern types 0 to 3 and their names: 0 grbg, 1 rggb, 2 bggr,
// 3 gbrg (the layout of the mosaic's first two rows).
inline constexpr std::int32_t kPatternTypes = 4;
const char* patternName(std::int32_t patternType);
std::optional<std::int32_t> patternNamed(std::string_view name);

// The pattern type that describes a mosaic whose first row is row `row` of
// a mosaic of type `patternType`: odd rows swap the two row layouts.
constexpr std::int32_t patternFromRow(std::int32_t patternType, std::int64_t row) {
  return (row & 1) != 0 ? (patternType ^ 2) : patternType;
}

// "a, b or c", for messages.
std::string nameList(const std::vector<std::string>& names);

// "uyvy, uyyvyy, uyv, rgb24 or bayer" and the like.
std::string formatNameList();
std::string outputNameList();
std::string patternNameList();

}  // namespace pxlconvert
