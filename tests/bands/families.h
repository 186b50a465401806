// Every conversion family the band layer covers, behind one calling form,
// so that a test can run the one-call export and the band layer on the same
// arguments and compare what they write.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pxl/bands.hpp"
#include "pxl/geometry.h"
#include "pxl/pxl.h"
#include "pxl/pxlrt.h"

namespace pxltest {

// The arguments of one conversion, for every family: width counts source
// bytes for YUV and RGB24 and pixels for Bayer; dstStride counts bytes, or
// pels for packed output.
struct Call {
  std::int32_t width = 0;
  std::int32_t height = 0;
  const std::uint8_t* src = nullptr;
  std::int32_t srcStride = 0;
  // Only the families whose name ends in Typed pass this on; the others ignore whatever is set
  // here.
  std::int32_t patternType = 0;
  // The defaults sum to 1. The RGB24 and Bayer greyscale families and both white-balanced ones
  // pass them on, in index order; the rest never read them.
  double weights[3] = {0.299, 0.587, 0.114};
  double gains[3] = {1.25, 1.0, 1.5};
  // Borrowed pointers, null until Destination::into() or the test sets them. A family reads only
  // its first Family::planes entries, and packed output goes through entry 0 as wider pels.
  std::uint8_t* planes[4] = {};
  std::int32_t dstStride = 0;
};

using Single = std::uint32_t (*)(const Call&);
using Banded = std::uint32_t (*)(const Call&, const pxl::bands::Parallelism&);

// Lets a test choose arguments by the sort of source and output. The process pool test, for one,
// takes a width of 200 for yuv and 192 for the rest, since yuv widths count bytes.
enum class Kind { yuv, bayer, packed, whiteBalanced };

// One row of the table in families::all(). The members are plain function pointers, so the lambdas
// stored in them must capture nothing; everything a conversion needs travels in Call.
struct Family {
  const char* name;
  Kind kind;
  // Must equal the number of Call::planes entries the two lambdas pass on: Destination allocates
  // this many blocks, and into() leaves the later pointers untouched.
  int planes;
  // Bytes per unit of dstStride: 1 for byte planes, 2 or 4 for packed pels. Destination multiplies
  // by it to get from the stride to bytes.
  int pelBytes;
  // Set for the two Bayer greyscale families alone. RGB24ToGreyscale and the white-balanced
  // families also pass weights but are marked false, so this flag does not tell whether
  // Call::weights is read.
  bool weighted;  // takes checked greyscale weights
  // Pels written per row, and the least dstStride the export accepts.
  std::int64_t (*rowPels)(std::int32_t width);
  // In units of dstStride, like rowPels. The two functions differ only for the yuv families with
  // three planes, which take planar<> for the pels written and pixels<> for the stride.
  std::int64_t (*minimumStride)(std::int32_t width);
  Single single;
  Banded banded;
};

namespace families {

// The rules of pxl/geometry.h (tested there with fixed cases) by format.
template <std::int32_t Format>
std::int64_t pixels(std::int32_t w) { return pxl_rowPixels(Format, w); }
// The format is a template argument rather than a parameter, so that each instance has the
// one-argument signature the Family pointers need.
template <std::int32_t Format>
std::int64_t planar(std::int32_t w) { return pxl_planarRowPixels(Format, w); }
// Serves the Bayer families for both rowPels and minimumStride, whatever their output.
inline std::int64_t same(std::int32_t w) { return pixels<PXL_FORMAT_BAYER8>(w); }

// The cast needs a start aligned for the wider pel, which a Destination block from the default
// allocator has. dstStride is passed beside it unscaled, as it already counts pels.
inline std::uint16_t* pels16(const Call& c) { return reinterpret_cast<std::uint16_t*>(c.planes[0]); }
inline std::uint32_t* pels32(const Call& c) { return reinterpret_cast<std::uint32_t*>(c.planes[0]); }

// Expands to two lambdas with a comma between them, so one use fills both Family::single and
// Family::banded. Both take their arguments from the same Call in the same order; the banded one
// only appends the Parallelism.
#define PXLTEST_GREY(exportName, bandName)                                                    \
  [](const Call& c) {                                                                         \
    return exportName(c.width, c.height, c.src, c.srcStride, c.planes[0], c.dstStride);      \
  },                                                                                          \
      [](const Call& c, const pxl::bands::Parallelism& p) {                                   \
        return bandName(c.width, c.height, c.src, c.srcStride, c.planes[0], c.dstStride, p); \
      }

// The same pair for three byte planes that share one dstStride. It fits only exports with nothing
// between srcStride and the first plane; families with a pattern, weights or gains there spell out
// their lambdas.
#define PXLTEST_PLANES(exportName, bandName)                                                  \
  [](const Call& c) {                                                                         \
    return exportName(c.width, c.height, c.src, c.srcStride, c.planes[0], c.planes[1],       \
                      c.planes[2], c.dstStride);                                              \
  },                                                                                          \
      [](const Call& c, const pxl::bands::Parallelism& p) {                                   \
        return bandName(c.width, c.height, c.src, c.srcStride, c.planes[0], c.planes[1],     \
                        c.planes[2], c.dstStride, p);                                         \
      }

namespace b = pxl::bands;

// The table is built on the first call, which the language makes safe from several threads, and
// never changes afterwards. References to its entries therefore stay valid for the rest of the
// run, and tests hold them.
inline const std::vector<Family>& all() {
  static const std::vector<Family> table{
      {"UYVYToGreyscale", Kind::yuv, 1, 1, false, pixels<PXL_FORMAT_UYVY>, pixels<PXL_FORMAT_UYVY>,
       PXLTEST_GREY(pxl_convertUYVYToGreyscale, b::convertUYVYToGreyscale)},
      {"UYYVYYToGreyscale", Kind::yuv, 1, 1, false, pixels<PXL_FORMAT_UYYVYY>,
       pixels<PXL_FORMAT_UYYVYY>,
       PXLTEST_GREY(pxl_convertUYYVYYToGreyscale, b::convertUYYVYYToGreyscale)},
      {"UYVToGreyscale", Kind::yuv, 1, 1, false, pixels<PXL_FORMAT_UYV>, pixels<PXL_FORMAT_UYV>,
       PXLTEST_GREY(pxl_convertUYVToGreyscale, b::convertUYVToGreyscale)},
      {"RGB24ToGreyscale", Kind::yuv, 1, 1, false, pixels<PXL_FORMAT_RGB24>,
       pixels<PXL_FORMAT_RGB24>,
       [](const Call& c) {
         // The weights stand between the source and the destination, so PXLTEST_GREY does not fit,
         // although the output is a single grey plane.
         return pxl_convertRGB24ToGreyscale(c.width, c.height, c.src, c.srcStride, c.weights[0],
                                            c.weights[1], c.weights[2], c.planes[0],
                                            c.dstStride);
       },
       [](const Call& c, const b::Parallelism& p) {
         return b::convertRGB24ToGreyscale(c.width, c.height, c.src, c.srcStride, c.weights[0],
                                           c.weights[1], c.weights[2], c.planes[0], c.dstStride,
                                           p);
       }},
      {"UYVYToRGB", Kind::yuv, 3, 1, false, planar<PXL_FORMAT_UYVY>, pixels<PXL_FORMAT_UYVY>,
       PXLTEST_PLANES(pxl_convertUYVYToRGB, b::convertUYVYToRGB)},
      {"UYYVYYToRGB", Kind::yuv, 3, 1, false, planar<PXL_FORMAT_UYYVYY>,
       pixels<PXL_FORMAT_UYYVYY>,
       PXLTEST_PLANES(pxl_convertUYYVYYToRGB, b::convertUYYVYYToRGB)},
      {"UYVToRGB", Kind::yuv, 3, 1, false, planar<PXL_FORMAT_UYV>, pixels<PXL_FORMAT_UYV>,
       PXLTEST_PLANES(pxl_convertUYVToRGB, b::convertUYVToRGB)},
      {"RGB24ToRGB", Kind::yuv, 3, 1, false, planar<PXL_FORMAT_RGB24>, pixels<PXL_FORMAT_RGB24>,
       PXLTEST_PLANES(pxl_convertRGB24ToRGB, b::convertRGB24ToRGB)},
      {"Bayer8ToGreyscaleTyped", Kind::bayer, 1, 1, true, same, same,
       [](const Call& c) {
         // The pattern comes before the weights here; the untyped variant below takes the same
         // list without it.
         return pxl_convertBayer8ToGreyscaleTyped(c.width, c.height, c.src, c.srcStride,
                                                  c.patternType, c.weights[0], c.weights[1],
                                                  c.weights[2], c.planes[0], c.dstStride);
       },
       [](const Call& c, const b::Parallelism& p) {
         return b::convertBayer8ToGreyscaleTyped(c.width, c.height, c.src, c.srcStride,
                                                 c.patternType, c.weights[0], c.weights[1],
                                                 c.weights[2], c.planes[0], c.dstStride, p);
       }},
      {"Bayer8ToGreyscale", Kind::bayer, 1, 1, true, same, same,
       [](const Call& c) {
         return pxl_convertBayer8ToGreyscale(c.width, c.height, c.src, c.srcStride, c.weights[0],
                                             c.weights[1], c.weights[2], c.planes[0],
                                             c.dstStride);
       },
       [](const Call& c, const b::Parallelism& p) {
         return b::convertBayer8ToGreyscale(c.width, c.height, c.src, c.srcStride, c.weights[0],
                                            c.weights[1], c.weights[2], c.planes[0], c.dstStride,
                                            p);
       }},
      {"Bayer8ToRGBTyped", Kind::bayer, 3, 1, false, same, same,
       [](const Call& c) {
         return pxl_convertBayer8ToRGBTyped(c.width, c.height, c.src, c.srcStride,
                                            c.patternType, c.planes[0], c.planes[1],
                                            c.planes[2], c.dstStride);
       },
       [](const Call& c, const b::Parallelism& p) {
         return b::convertBayer8ToRGBTyped(c.width, c.height, c.src, c.srcStride, c.patternType,
                                           c.planes[0], c.planes[1], c.planes[2], c.dstStride,
                                           p);
       }},
      {"Bayer8ToRGB", Kind::bayer, 3, 1, false, same, same,
       PXLTEST_PLANES(pxl_convertBayer8ToRGB, b::convertBayer8ToRGB)},
      {"Bayer8ToPacked16Typed", Kind::packed, 1, 2, false, same, same,
       [](const Call& c) {
         // pels16() views plane 0 as 16-bit pels, matching the pelBytes of 2 in this row; the two
         // must change together.
         return pxl_convertBayer8ToPacked16Typed(c.width, c.height, c.src, c.srcStride,
                                                 c.patternType, pels16(c), c.dstStride);
       },
       [](const Call& c, const b::Parallelism& p) {
         return b::convertBayer8ToPacked16Typed(c.width, c.height, c.src, c.srcStride,
                                                c.patternType, pels16(c), c.dstStride, p);
       }},
      {"Bayer8ToPacked32Typed", Kind::packed, 1, 4, false, same, same,
       [](const Call& c) {
         return pxl_convertBayer8ToPacked32Typed(c.width, c.height, c.src, c.srcStride,
                                                 c.patternType, pels32(c), c.dstStride);
       },
       [](const Call& c, const b::Parallelism& p) {
         return b::convertBayer8ToPacked32Typed(c.width, c.height, c.src, c.srcStride,
                                                c.patternType, pels32(c), c.dstStride, p);
       }},
      {"Bayer8ToWhiteBalancedRGBITyped", Kind::whiteBalanced, 4, 1, false, same, same,
       [](const Call& c) {
         // Gains go before weights, both as three doubles, so swapping them would still compile.
         // The fourth plane is why Call::planes has four entries.
         return pxl_convertBayer8ToWhiteBalancedRGBITyped(
             c.width, c.height, c.src, c.srcStride, c.patternType, c.gains[0], c.gains[1],
             c.gains[2], c.weights[0], c.weights[1], c.weights[2], c.planes[0], c.planes[1],
             c.planes[2], c.planes[3], c.dstStride);
       },
       [](const Call& c, const b::Parallelism& p) {
         return b::convertBayer8ToWhiteBalancedRGBITyped(
             c.width, c.height, c.src, c.srcStride, c.patternType, c.gains[0], c.gains[1],
             c.gains[2], c.weights[0], c.weights[1], c.weights[2], c.planes[0], c.planes[1],
             c.planes[2], c.planes[3], c.dstStride, p);
       }},
      {"Bayer8ToWhiteBalancedRGBI", Kind::whiteBalanced, 4, 1, false, same, same,
       [](const Call& c) {
         return pxl_convertBayer8ToWhiteBalancedRGBI(
             c.width, c.height, c.src, c.srcStride, c.gains[0], c.gains[1], c.gains[2],
             c.weights[0], c.weights[1], c.weights[2], c.planes[0], c.planes[1], c.planes[2],
             c.planes[3], c.dstStride);
       },
       [](const Call& c, const b::Parallelism& p) {
         return b::convertBayer8ToWhiteBalancedRGBI(
             c.width, c.height, c.src, c.srcStride, c.gains[0], c.gains[1], c.gains[2],
             c.weights[0], c.weights[1], c.weights[2], c.planes[0], c.planes[1], c.planes[2],
             c.planes[3], c.dstStride, p);
       }},
  };
  return table;
}

#undef PXLTEST_GREY
#undef PXLTEST_PLANES

// The family of that name; every test names one that exists.
inline const Family& named(const std::string& name) {
  // Compares the text, not the pointers, and is case-sensitive. The scan is linear, which is
  // enough for a table this short.
  for (const Family& f : all())
    if (name == f.name) return f;
  // ADD_FAILURE marks the test as failed without leaving it, and a reference must still be
  // returned, so the test goes on with the first family.
  ADD_FAILURE() << "no family " << name;
  return all().front();
}

}  // namespace families

// Destinations of one call: each plane its own canary-filled block of
// `rows` rows of `strideBytes` bytes plus a tail, so that a write anywhere
// outside the written pels of a row shows.
struct Destination {
  // The stride is widened to 64 bits before it is multiplied. A packed 16-bit family with
  // dstStride 193 gets 386 bytes a row, and 90 rows give 34740 + 64 = 34804 bytes per plane. Zero
  // or negative rows still get one row, so the size stays positive for a stride that is not
  // negative.
  Destination(const Family& f, std::int32_t rows, std::int32_t dstStride, std::uint8_t canary)
      : strideBytes(std::int64_t{dstStride} * f.pelBytes),
        bytes(static_cast<std::size_t>(f.planes),
              std::vector<std::uint8_t>(
                  static_cast<std::size_t>(std::max<std::int64_t>(rows, 1) * strideBytes + 64),
                  canary)) {}

  // The call keeps raw pointers into these blocks, so this object must outlive every conversion
  // run with it.
  void into(Call& call) {
    for (std::size_t p = 0; p < bytes.size(); ++p) call.planes[p] = bytes[p].data();
  }

  // Must stay declared before bytes: members are initialised in declaration order, and the size of
  // each block is computed from this one.
  std::int64_t strideBytes;
  std::vector<std::vector<std::uint8_t>> bytes;
};

// Vetoes the accelerated path of every export while it lives; the hook is
// a plain function, safe to call from several threads at once.
class VetoEveryExport {
 public:
  // With active false nothing is installed, so one test body can run with and without the veto.
  explicit VetoEveryExport(bool active = true) {
    if (active) rt_optimizationInhibitedHook = &veto;
  }
  // Clears the hook instead of restoring an earlier one, so these objects must not be nested or
  // combined with another hook.
  ~VetoEveryExport() { rt_optimizationInhibitedHook = nullptr; }
  // A copy would clear the hook on its destruction while the original still lived.
  VetoEveryExport(const VetoEveryExport&) = delete;
  VetoEveryExport& operator=(const VetoEveryExport&) = delete;

 private:
  // A nonzero answer is the veto; the name passed in is ignored, so it applies to whichever export
  // asks.
  static std::int32_t veto(const char*) { return 1; }
};

// Runs the bands one after another on the caller's thread, in the order
// given by `reversed`, and counts how many tasks it was handed.
struct SequentialExecutor {
  bool reversed = false;
  // Optional and owned by the test. Being a pointer, it can be written from the const call
  // operator, and a copy of the executor still reports to the same place.
  std::size_t* handed = nullptr;
  void operator()(std::size_t count, const pxl::bands::Task& task) const {
    // Overwrites rather than adds, so after several runs it holds the count of the last one.
    if (handed != nullptr) *handed = count;
    // Reversed, four tasks run as 3, 2, 1, 0. With a count of zero the body never runs, so count -
    // 1 - i cannot wrap.
    for (std::size_t i = 0; i < count; ++i) task(reversed ? count - 1 - i : i);
  }
};

}  // namespace pxltest
