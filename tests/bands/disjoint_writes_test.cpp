// Which bytes each band writes. An executor runs every band on its own,
// twice, into destinations filled first with 0x00 and then with 0xFF, so
// that every byte the band stores shows in one of the two runs whatever
// value it stores. For every family, geometries on and off the accelerated
// class, odd band starts and band counts up to 16, hook unset and vetoing:
//   - no byte is written by two bands (so no two threads ever write the
//     same byte, whatever executor runs them);
//   - each band writes whole frame rows (every written pel of a row, or
//     none of the row), and its rows are one run of consecutive rows;
//   - together the bands write every written pel of the frame and nothing
//     else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "families.h"
#include "guarded_buffer.h"
#include "random_bytes.h"

namespace pxltest {
namespace {

constexpr int kNobody = -1;
constexpr int kSeveral = -2;

// Owner of every destination byte: kNobody, the one band that wrote it, or
// kSeveral.
struct Owners {
  std::vector<std::vector<int>> byte;
};

struct RecordingExecutor {
  Destination* destination;
  Owners* owners;
  std::size_t* handed;

  void operator()(std::size_t count, const pxl::bands::Task& task) const {
    *handed = count;
    auto& planes = destination->bytes;
    for (std::size_t k = 0; k < count; ++k) {
      std::vector<std::vector<bool>> touched;
      for (const auto& plane : planes) touched.emplace_back(plane.size(), false);
      for (const std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        for (auto& plane : planes) std::fill(plane.begin(), plane.end(), fill);
        task(k);
        for (std::size_t p = 0; p < planes.size(); ++p)
          for (std::size_t i = 0; i < planes[p].size(); ++i)
            if (planes[p][i] != fill) touched[p][i] = true;
      }
      for (std::size_t p = 0; p < planes.size(); ++p)
        for (std::size_t i = 0; i < planes[p].size(); ++i)
          if (touched[p][i]) {
            int& owner = owners->byte[p][i];
            owner = owner == kNobody ? static_cast<int>(k) : kSeveral;
          }
    }
  }
};

// The owners describe bands of whole, consecutive rows that cover exactly
// the frame's written pels.
::testing::AssertionResult bandsOwnWholeRows(const Family& f, const Call& call,
                                             const Destination& d, const Owners& owners,
                                             std::size_t bands) {
  const std::int64_t written = f.rowPels(call.width) * f.pelBytes;
  std::vector<int> rowOwner(static_cast<std::size_t>(call.height), kNobody);
  for (std::size_t p = 0; p < owners.byte.size(); ++p) {
    for (std::size_t i = 0; i < owners.byte[p].size(); ++i) {
      const std::int64_t row = static_cast<std::int64_t>(i) / d.strideBytes;
      const std::int64_t column = static_cast<std::int64_t>(i) % d.strideBytes;
      const int owner = owners.byte[p][i];
      const bool inside = row < call.height && column < written;
      if (owner == kSeveral)
        return ::testing::AssertionFailure()
               << "plane " << p << ", row " << row << ", byte " << column
               << " is written by more than one band";
      if (!inside) {
        if (owner != kNobody)
          return ::testing::AssertionFailure()
                 << "band " << owner << " writes plane " << p << ", row " << row << ", byte "
                 << column << ", outside the frame";
        continue;
      }
      if (owner == kNobody)
        return ::testing::AssertionFailure()
               << "plane " << p << ", row " << row << ", byte " << column
               << " is written by no band";
      int& r = rowOwner[static_cast<std::size_t>(row)];
      if (r == kNobody) r = owner;
      if (r != owner)
        return ::testing::AssertionFailure()
               << "row " << row << " is shared by bands " << r << " and " << owner;
    }
  }
  // Band numbers rise with the rows: each band one run of rows, in order.
  if (written > 0) {
    for (std::int32_t row = 1; row < call.height; ++row) {
      const int above = rowOwner[static_cast<std::size_t>(row - 1)];
      const int here = rowOwner[static_cast<std::size_t>(row)];
      if (here != above && here != above + 1)
        return ::testing::AssertionFailure()
               << "row " << row << " belongs to band " << here << " after band " << above;
    }
    if (rowOwner.front() != 0 || rowOwner.back() != static_cast<int>(bands) - 1)
      return ::testing::AssertionFailure()
             << "the bands do not run from band 0 to band " << bands - 1;
  }
  return ::testing::AssertionSuccess();
}

class BandsWriteDisjointRows : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BandsWriteDisjointRows, EveryByteHasOneBand) {
  const Family& f = families::all()[GetParam()];
  const bool yuv = f.kind == Kind::yuv;
  struct Geometry {
    std::int32_t width, height;
  };
  const Geometry geometries[] = {
      {yuv ? 48 : 32, 37}, {yuv ? 37 : 21, 23}, {yuv ? 6 : 2, 9}, {yuv ? 96 : 64, 8},
  };
  for (const bool vetoed : {false, true}) {
    VetoEveryExport hook(vetoed);
    for (const Geometry& g : geometries)
      for (const unsigned bands : {2u, 3u, 5u, 7u, 16u}) {
        const std::int32_t srcStride = g.width + 3;
        GuardedBuffer source(g.width, g.height, srcStride);
        fillRandom(source.data(), source.size());
        Call call;
        call.width = g.width;
        call.height = g.height;
        call.src = source.data();
        call.srcStride = srcStride;
        call.patternType = static_cast<std::int32_t>(bands % 4);
        call.dstStride = static_cast<std::int32_t>(f.minimumStride(g.width) + 5);
        Destination destination(f, g.height, call.dstStride, 0);
        destination.into(call);
        Owners owners;
        for (const auto& plane : destination.bytes)
          owners.byte.emplace_back(plane.size(), kNobody);
        std::size_t handed = 0;
        const RecordingExecutor executor{&destination, &owners, &handed};
        const std::string where = "width " + std::to_string(g.width) + ", height " +
                                  std::to_string(g.height) + ", bands " +
                                  std::to_string(bands) + (vetoed ? ", vetoed" : "");
        ASSERT_EQ(f.banded(call, pxl::bands::Parallelism(executor, bands)), statusOk) << where;
        if (handed == 0) continue;  // one call of the export: nothing to share
        EXPECT_TRUE(bandsOwnWholeRows(f, call, destination, owners, handed)) << where;
      }
  }
}

std::string familyName(const ::testing::TestParamInfo<std::size_t>& info) {
  return families::all()[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(Families, BandsWriteDisjointRows,
                         ::testing::Range<std::size_t>(0, families::all().size()), familyName);

}  // namespace
}  // namespace pxltest
