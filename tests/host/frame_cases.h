// Frames of every conversion family, run through the 21 exports however a
// host obtained them, each summarised by a checksum of its destination
// buffers. The reference writer runs them linked against the library; the
// Windows host program runs them through pointers from GetProcAddress and
// compares its checksums with the reference.
#pragma once

#include <pxl/pxl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pxlhost {

// Every export, in one list: X(name without the pxl_ prefix).
#define PXLHOST_EXPORTS(X)                                                        \
  X(convertUYVYToGreyscale) X(convertUYYVYYToGreyscale) X(convertUYVToGreyscale)   \
  X(convertRGB24ToGreyscale) X(convertUYVYToRGB) X(convertUYYVYYToRGB)              \
  X(convertUYVToRGB) X(convertRGB24ToRGB) X(convertBayer8ToGreyscale)               \
  X(convertBayer8ToGreyscaleTyped) X(convertBayer8ToRGB) X(convertBayer8ToRGBTyped) \
  X(convertBayer8ToPacked16Typed) X(convertBayer8ToPacked32Typed)                   \
  X(convertBayer8ToWhiteBalancedRGBI) X(convertBayer8ToWhiteBalancedRGBITyped)      \
  X(convertBayer8ToWhiteBalancedRGBIChunk)                                          \
  X(convertBayer8ToWhiteBalancedRGBITypedChunk)                                     \
  X(initWhiteBalancedBayer8ToRGBIPartialPRocessing)                                 \
  X(initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing)                            \
  X(updateWhiteBalancedBayer8ToRGBIPartialPRocessing)

// Pointers to the exports.
struct Exports {
#define PXLHOST_POINTER(name) decltype(&pxl_##name) name = nullptr;
  PXLHOST_EXPORTS(PXLHOST_POINTER)
#undef PXLHOST_POINTER
};

// The outcome of one case: its status and the FNV-1a checksum of every
// destination byte, row padding included (destinations start filled with
// a fixed byte, so a stray write shows as well as a wrong value).
struct Result {
  std::string name;
  std::uint32_t status = 0;
  std::uint64_t checksum = 0;
};

// Runs every case once, in a fixed order. Inputs are the same on every
// call and every platform; each call uses buffers of its own, so calls may
// run on several threads at once.
std::vector<Result> runCases(const Exports& exports);

// One line per result: "<mode> <case> <status> <checksum>", in hex.
std::string formatResults(const std::vector<Result>& results, const std::string& mode);

}  // namespace pxlhost
