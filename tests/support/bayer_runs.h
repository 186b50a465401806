// Runs the Bayer exports into canary-filled destinations and collects what
// they wrote, rows packed, so tests can compare it with bayer_model.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bayer_model.h"
#include "canary.h"
#include "guarded_buffer.h"
#include "hook_recorder.h"
#include "pxl/bayer.h"
#include "pxl/status.h"
#include "random_bytes.h"

namespace pxltest {

// Geometry of one call; dstStride in bytes for greyscale and planes, in
// pels for packed output.
struct BayerShape {
  // Grey and planar output uses this as the bytes written per row as well; runBayerPacked
  // multiplies it by the pel size first.
  std::int32_t width;
  std::int32_t height;
  std::int32_t srcStride;
  // Passed to the exports as it stands. The canary check divides by the byte stride, so it must be
  // above zero.
  std::int32_t dstStride;
  std::int32_t patternType;
};

// A random mosaic of `shape` (its srcStride, padding random too) whose
// last row ends at a guard page.
inline GuardedBuffer randomMosaic(const BayerShape& shape) {
  // The buffer throws std::bad_alloc when its pages can't be mapped, so a test doesn't go on with
  // a null source.
  GuardedBuffer mosaic(shape.width, shape.height, shape.srcStride);
  fillRandom(mosaic.data(), mosaic.size());
  return mosaic;
}

// Geometry comes from the buffer itself, so the model reads the same rows as the export. The
// pattern is a separate argument, which lets one mosaic be modelled under several patterns.
inline RgbPlanes modelOf(const GuardedBuffer& mosaic, std::int32_t patternType,
                         VerticalMean verticalMean) {
  return bayerModel(mosaic.data(), mosaic.stride(), mosaic.width(), mosaic.height(),
                    patternType, verticalMean);
}

// The first pixel where two images of `width` columns differ.
template <typename T>
::testing::AssertionResult sameImage(const std::vector<T>& actual,
                                     const std::vector<T>& expected, int width) {
  // Sizes are compared first because the loop below indexes both vectors with the same i.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure()
           << "size " << actual.size() << " instead of " << expected.size();
  // The index splits into row and column because the rows are packed: with width 5, index 13 is
  // row 2, column 3. Row and column print in decimal since std::hex comes after them, and the
  // unary plus makes an 8-bit value print as a number, not a character.
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i])
      return ::testing::AssertionFailure()
             << "row " << i / width << ", column " << i % width << ": 0x" << std::hex
             << +actual[i] << " instead of 0x" << +expected[i];
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult samePlanes(const RgbPlanes& actual,
                                             const RgbPlanes& expected) {
  // Planes are checked in turn and the first difference ends the comparison, with the plane's name
  // added to the message. The width comes from the expected planes.
  if (auto r = sameImage(actual.red, expected.red, expected.width); !r) return r << " (red)";
  if (auto g = sameImage(actual.green, expected.green, expected.width); !g)
    return g << " (green)";
  if (auto b = sameImage(actual.blue, expected.blue, expected.width); !b)
    return b << " (blue)";
  return ::testing::AssertionSuccess();
}

// The runner doesn't judge the status: the rows are collected after a failed call too, so a test
// should look at the status before the pixels.
struct GreyRun {
  std::uint32_t status;
  std::vector<std::uint8_t> grey;
  ::testing::AssertionResult canaries = ::testing::AssertionSuccess();
};

// Dropping the padding puts pixel (r, c) at r * width + c, the order the models are compared in.
// Three rows of 5 bytes at stride 8 give 15 bytes, with row 1 starting at index 5. The height must
// not exceed the image's row count.
inline std::vector<std::uint8_t> writtenRows(const CanaryImage& image, int height) {
  std::vector<std::uint8_t> bytes;
  for (int r = 0; r < height; ++r) {
    const auto row = image.rowBytes(r);
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

inline GreyRun runBayerGrey(const std::uint8_t* src, const BayerShape& s, double redWeight,
                            double greenWeight, double blueWeight) {
  CanaryImage dst(s.height, s.dstStride, s.width, 0x5A);
  // The call runs while the status member is being initialised, so the destination has to exist
  // before this line and its rows can be gathered only after it.
  GreyRun run{pxl_convertBayer8ToGreyscaleTyped(s.width, s.height, src, s.srcStride,
                                                s.patternType, redWeight, greenWeight,
                                                blueWeight, dst.data(), s.dstStride),
              {}};
  run.grey = writtenRows(dst, s.height);
  run.canaries = dst.untouchedOutside();
  return run;
}

struct PlanarRun {
  std::uint32_t status;
  RgbPlanes planes;
  ::testing::AssertionResult canaries = ::testing::AssertionSuccess();
};

// Each plane has a canary of its own, so a row copied from the wrong plane
// or left unwritten shows.
inline PlanarRun runBayerPlanar(const std::uint8_t* src, const BayerShape& s) {
  CanaryImage red(s.height, s.dstStride, s.width, 0xA1);
  CanaryImage green(s.height, s.dstStride, s.width, 0xB2);
  CanaryImage blue(s.height, s.dstStride, s.width, 0xC3);
  PlanarRun run{pxl_convertBayer8ToRGBTyped(s.width, s.height, src, s.srcStride,
                                            s.patternType, red.data(), green.data(),
                                            blue.data(), s.dstStride),
                {}};
  run.planes.width = s.width;
  run.planes.height = s.height;
  run.planes.red = writtenRows(red, s.height);
  run.planes.green = writtenRows(green, s.height);
  run.planes.blue = writtenRows(blue, s.height);
  // The assignment stores the result and tests it at once. Returning here keeps a later plane's
  // success from overwriting the failure; the planes have been collected already, so nothing is
  // lost.
  if (!(run.canaries = red.untouchedOutside())) return run;
  if (!(run.canaries = green.untouchedOutside())) return run;
  run.canaries = blue.untouchedOutside();
  return run;
}

template <typename Pel>
struct PackedRun {
  std::uint32_t status;
  std::vector<Pel> pels;
  ::testing::AssertionResult canaries = ::testing::AssertionSuccess();
};

template <typename Pel>
inline const char* packedHookName() {
  // This is the same size test as in callPacked, so the vetoed name belongs to the export that is
  // actually called.
  return sizeof(Pel) == 2 ? "pxl_convertBayer8ToPacked16Typed"
                          : "pxl_convertBayer8ToPacked32Typed";
}

template <typename Pel>
inline std::uint32_t callPacked(const std::uint8_t* src, const BayerShape& s, Pel* dst) {
  // The branch not taken is discarded at compile time, so a Pel pointer needn't convert to the
  // other export's pel type.
  if constexpr (sizeof(Pel) == 2)
    return pxl_convertBayer8ToPacked16Typed(s.width, s.height, src, s.srcStride,
                                            s.patternType, dst, s.dstStride);
  else
    return pxl_convertBayer8ToPacked32Typed(s.width, s.height, src, s.srcStride,
                                            s.patternType, dst, s.dstStride);
}

// Which path a packed run takes: whatever the dispatch picks, or the
// portable path (the hook vetoes the accelerated one).
enum class PackedPath { Dispatched, Portable };

template <typename Pel>
inline PackedRun<Pel> runBayerPacked(const std::uint8_t* src, const BayerShape& s,
                                     PackedPath path) {
  // Widened to 64 bits so that the stride and width products below are computed in 64 bits. For
  // 16-bit pels, width 5 and dstStride 8 give rows of 16 bytes, 10 of them written and 6 padding.
  const std::int64_t pelBytes = sizeof(Pel);
  CanaryImage dst(s.height, s.dstStride * pelBytes, s.width * pelBytes, 0x6C);
  PackedRun<Pel> run{0, {}};
  if (path == PackedPath::Portable) {
    // The recorder must live through the call, and the enclosing block limits it to this one call.
    HookRecorder veto({packedHookName<Pel>()});
    run.status = callPacked(src, s, dst.as<Pel>());
  } else {
    run.status = callPacked(src, s, dst.as<Pel>());
  }
  const std::vector<std::uint8_t> bytes = writtenRows(dst, s.height);
  // The byte count is a whole number of pels, since a row's written part is width * sizeof(Pel): 3
  // rows of 5 16-bit pels make 30 bytes and 15 pels. Copying with memcpy keeps the pels in native
  // byte order.
  run.pels.resize(bytes.size() / sizeof(Pel));
  std::memcpy(run.pels.data(), bytes.data(), bytes.size());
  run.canaries = dst.untouchedOutside();
  return run;
}

// The portable packed path's pels are those of `expected`, with every pel
// outside the image untouched.
template <typename Pel>
::testing::AssertionResult portablePackedIs(const std::uint8_t* src, const BayerShape& s,
                                            const RgbPlanes& expected) {
  const PackedRun<Pel> run = runBayerPacked<Pel>(src, s, PackedPath::Portable);
  // Checked before the pels, so that a failed call is reported by its status and not as a mismatch
  // against leftover canary bytes.
  if (run.status != statusOk)
    return ::testing::AssertionFailure() << sizeof(Pel) * 8 << "-bit: status 0x" << std::hex
                                         << run.status;
  if (auto same = sameImage(run.pels, bayerPelsModel<Pel>(expected), s.width); !same)
    return same << " (" << sizeof(Pel) * 8 << "-bit pels)";
  // Reached only with the right status and pels, so a failure here means a byte was changed
  // outside the image.
  return run.canaries;
}

}  // namespace pxltest
