// Runs one conversion through the one-call export and through the band
// layer, into destinations filled with different canaries, and compares.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "families.h"

namespace pxltest {

constexpr std::uint8_t kSingleCanary = 0xA5;
constexpr std::uint8_t kBandedCanary = 0x5A;

// The written part of every frame row is the same in both destinations and
// every other byte still holds its own canary.
inline ::testing::AssertionResult sameWrites(const Family& f, const Call& call,
                                             const Destination& single,
                                             const Destination& banded) {
  const std::int64_t written = f.rowPels(call.width) * f.pelBytes;
  for (std::size_t p = 0; p < single.bytes.size(); ++p) {
    const auto& a = single.bytes[p];
    const auto& b = banded.bytes[p];
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::int64_t row = static_cast<std::int64_t>(i) / single.strideBytes;
      const std::int64_t column = static_cast<std::int64_t>(i) % single.strideBytes;
      const bool inside = row < call.height && column < written;
      if (inside ? a[i] != b[i] : (a[i] != kSingleCanary || b[i] != kBandedCanary))
        return ::testing::AssertionFailure()
               << "plane " << p << ", row " << row << ", byte " << column << ": one call 0x"
               << std::hex << +a[i] << ", bands 0x" << +b[i] << std::dec
               << (inside ? "" : " (outside the frame)");
    }
  }
  return ::testing::AssertionSuccess();
}

// Status and writes of the band layer equal the one-call export's.
inline ::testing::AssertionResult bandsMatchOneCall(const Family& f, Call call,
                                                    const pxl::bands::Parallelism& p) {
  Destination single(f, call.height, call.dstStride, kSingleCanary);
  Destination banded(f, call.height, call.dstStride, kBandedCanary);
  single.into(call);
  const std::uint32_t expected = f.single(call);
  banded.into(call);
  const std::uint32_t actual = f.banded(call, p);
  if (actual != expected)
    return ::testing::AssertionFailure() << "status 0x" << std::hex << actual
                                         << " instead of 0x" << expected;
  return sameWrites(f, call, single, banded);
}

}  // namespace pxltest
