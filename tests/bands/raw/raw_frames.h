// Random raw frames for the raw band layer's tests: a source of every
// packing and depth, options, and an output of every format, with
// destinations filled with a canary so that a test can compare what one
// pxlraw_convert call and the band layer write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guarded_buffer.h"
#include "pxl/raw.h"
#include "random_bytes.h"

namespace pxltest {

// A packing with one of its depths and the samples of one group.
struct Depth {
  std::int32_t packing;
  std::int32_t bits;
  std::int32_t group;
};

// Every packing at every depth it has.
inline std::vector<Depth> allDepths() {
  std::vector<Depth> depths{{PXLRAW_PACKING_8BIT, 8, 1}};
  for (std::int32_t bits = 8; bits <= 16; ++bits) {
    depths.push_back({PXLRAW_PACKING_16LE, bits, 1});
    depths.push_back({PXLRAW_PACKING_16LE_MSB, bits, 1});
  }
  for (const std::int32_t packing : {PXLRAW_PACKING_CSI2, PXLRAW_PACKING_PFNC})
    for (const std::int32_t bits : {10, 12, 14}) depths.push_back({packing, bits, bits == 12 ? 2 : 4});
  depths.push_back({PXLRAW_PACKING_GIGE12, 12, 2});
  return depths;
}

// Output formats: pels' bytes per plane and the plane count.
struct Format {
  std::int32_t format;
  const char* name;
  int planes;
  int pelBytes;  // per plane
  bool colour;   // mosaics only
};

inline const std::vector<Format>& allFormats() {
  static const std::vector<Format> formats{
      {PXLRAW_FORMAT_SAMPLES16, "SAMPLES16", 1, 2, false},
      {PXLRAW_FORMAT_GREY16, "GREY16", 1, 2, false},
      {PXLRAW_FORMAT_PLANES16, "PLANES16", 3, 2, true},
      {PXLRAW_FORMAT_RGB48, "RGB48", 1, 6, true},
      {PXLRAW_FORMAT_GREY8, "GREY8", 1, 1, false},
      {PXLRAW_FORMAT_PLANES8, "PLANES8", 3, 1, true},
      {PXLRAW_FORMAT_RGB24, "RGB24", 1, 3, true},
      {PXLRAW_FORMAT_BGR24, "BGR24", 1, 3, true},
      {PXLRAW_FORMAT_RGBA32, "RGBA32", 1, 4, true},
      {PXLRAW_FORMAT_BGRA32, "BGRA32", 1, 4, true},
  };
  return formats;
}

// Random options within the levels the depth allows (or the defaults).
inline pxlraw_Options randomOptions(std::int32_t bits) {
  pxlraw_Options o;
  pxlraw_initOptions(&o, sizeof o);
  const int top = (1 << bits) - 1;
  if (randomInt(0, 1) == 1) {
    if (randomInt(0, 1) == 1) {
      const auto black = static_cast<std::uint32_t>(randomInt(0, top / 8));
      for (std::uint32_t& b : o.blackLevel) b = black;
    } else {
      for (std::uint32_t& b : o.blackLevel) b = static_cast<std::uint32_t>(randomInt(0, top / 8));
    }
  }
  if (randomInt(0, 1) == 1) o.whiteLevel = static_cast<std::uint32_t>(randomInt(top / 2, top));
  if (randomInt(0, 1) == 1)
    for (std::uint32_t& g : o.gain)
      g = static_cast<std::uint32_t>(randomInt(0, static_cast<int>(PXLRAW_GAIN_MAX)));
  if (randomInt(0, 2) == 0) {
    o.greyWeights[0] = 0.25;
    o.greyWeights[1] = 0.5;
    o.greyWeights[2] = 0.25;
  }
  o.scale16 = randomInt(0, 1) == 1 ? PXLRAW_SCALE_FULL : PXLRAW_SCALE_NATIVE;
  return o;
}

// A destination of every plane of a format, `height` rows `stride` bytes
// apart, every byte `canary`; 8-byte aligned (16-bit formats need 2).
struct RawDestination {
  RawDestination(int planeCount, std::int32_t height, std::int64_t stride, std::uint8_t canary)
      : strideBytes(stride),
        planes(static_cast<std::size_t>(planeCount),
               std::vector<std::uint64_t>(static_cast<std::size_t>((height * stride + 7) / 8),
                                          0x0101010101010101u * canary)) {}

  void into(pxlraw_Output& output) {
    for (std::size_t p = 0; p < 3; ++p) output.data[p] = nullptr;
    for (std::size_t p = 0; p < planes.size(); ++p) output.data[p] = planes[p].data();
    output.stride = strideBytes;
  }
  const std::uint8_t* bytes(std::size_t p) const {
    return reinterpret_cast<const std::uint8_t*>(planes[p].data());
  }
  std::size_t size() const { return planes[0].size() * 8; }

  std::int64_t strideBytes;
  std::vector<std::vector<std::uint64_t>> planes;
};

constexpr std::uint8_t kSingleCanary = 0xA5;
constexpr std::uint8_t kBandedCanary = 0x5A;

// The written part of every row (height rows of `written` bytes) is the
// same in both destinations and every other byte holds its own canary.
inline ::testing::AssertionResult sameRawWrites(const RawDestination& single,
                                                const RawDestination& banded,
                                                std::int32_t height, std::int64_t written) {
  for (std::size_t p = 0; p < single.planes.size(); ++p) {
    const std::uint8_t* a = single.bytes(p);
    const std::uint8_t* b = banded.bytes(p);
    for (std::size_t i = 0; i < single.size(); ++i) {
      const std::int64_t row = static_cast<std::int64_t>(i) / single.strideBytes;
      const std::int64_t column = static_cast<std::int64_t>(i) % single.strideBytes;
      const bool inside = row < height && column < written;
      if (inside ? a[i] != b[i] : (a[i] != kSingleCanary || b[i] != kBandedCanary))
        return ::testing::AssertionFailure()
               << "plane " << p << ", row " << row << ", byte " << column << ": one call 0x"
               << std::hex << +a[i] << ", bands 0x" << +b[i] << std::dec
               << (inside ? "" : " (outside the frame)");
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pxltest
