/*
 * Joins the four family tables into one list, finds a conversion in it by format, output and mode,
 * and turns any library status other than statusOk into a ToolError.
 */
#include "conversions.h"

#include "error.h"
#include "pxl/status.h"
#include "status_names.h"

namespace pxlconvert {

std::size_t outputBytes(Output output, const FrameGeometry& geometry) {
  return static_cast<std::size_t>(geometry.pixels()) *
         static_cast<std::size_t>(infoOf(output).bytesPerPixel);
}

// The table is built on the first call and never changed afterwards, so the pointers that
// findConversion returns into it stay valid.
std::span<const Conversion> allConversions() {
  static const std::vector<Conversion> table = [] {
    std::vector<Conversion> all;
    for (const auto family : {yuvGreyscaleConversions, yuvColourConversions, bayerConversions,
                              whiteBalancedConversions})
      for (const Conversion& c : family()) all.push_back(c);
    return all;
  }();
  return table;
}

const Conversion* findConversion(Format format, Output output, Mode mode) {
  // Bayer to grey in whole mode has two entries; the kTyped test skips the one tied to a fixed
  // pattern.
  for (const Conversion& c : allConversions())
    if (c.format == format && c.output == output && c.mode == mode &&
        (c.fixedPatternType == kTyped || format != Format::bayer))
      return &c;
  return nullptr;
}

void checkStatus(std::uint32_t status, const char* exportName) {
  if (status != statusOk)
    throw ToolError(std::string(exportName) + " failed with " + describeStatus(status));
}

}  // namespace pxlconvert
