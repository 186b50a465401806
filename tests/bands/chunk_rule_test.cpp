// The rule the Bayer bands' chunks rest on, checked exhaustively against
// the one-call export: a call on rows a .. b - 1 of a frame of H rows (given
// the pattern type of row a, pxl_patternTypeOfRow) writes, in its local row
// i, exactly the frame's row a + i when
//   (i > 0 or a == 0) and (i < b - a - 1 or b == H)
// (so every inner row of a call, and a border row only where the call's
// border is the frame's), provided the call takes the frame's path or the
// row is the frame's first or last: the packed exports round the vertical
// mean of inner rows differently on their two paths, and the accelerated
// one takes only the geometries of pxl_bayerAcceleratedGeometry.
//
// Every row range of every frame height up to 12 is tried, for every pattern
// type, widths on and off the accelerated class, hook unset and vetoing.
// The rule is also shown to be tight: every row it leaves out differs from
// the frame's row for some of the inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "families.h"
#include "pxl/geometry.h"
#include "random_bytes.h"

namespace pxltest {
namespace {

bool exactByBorders(std::int32_t i, std::int32_t a, std::int32_t b, std::int32_t height) {
  return (i > 0 || a == 0) && (i < b - a - 1 || b == height);
}

bool packedAccelerates(std::int32_t width, std::int32_t rows, bool vetoed) {
  rt_CpuFeatures features{};
  const bool flag =
      rt_queryCpuFeatures(&features) == 0 && (features.flags & RT_CPU_PACKED_INTEGER) != 0;
  return flag && !vetoed && pxl_bayerAcceleratedGeometry(PXL_BAYER_PACKED, width, rows) != 0;
}

// The frame's rows and a call's rows, read back rows packed.
std::vector<std::uint8_t> convertRows(const Family& f, std::int32_t width, std::int32_t rows,
                                      const std::uint8_t* src, std::int32_t srcStride,
                                      std::int32_t patternType) {
  const std::int64_t rowBytes = std::int64_t{width} * f.pelBytes;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(rowBytes * rows * f.planes), 0x77);
  Call c;
  c.width = width;
  c.height = rows;
  c.src = src;
  c.srcStride = srcStride;
  c.patternType = patternType;
  c.weights[0] = 0.25;
  c.weights[1] = 0.5;
  c.weights[2] = 0.25;
  for (int p = 0; p < f.planes; ++p) c.planes[p] = out.data() + rowBytes * rows * p;
  c.dstStride = width;
  EXPECT_EQ(f.single(c), statusOk);
  return out;
}

bool sameRow(const std::vector<std::uint8_t>& frame, std::int32_t frameRows, std::int32_t r,
             const std::vector<std::uint8_t>& part, std::int32_t partRows, std::int32_t i,
             std::int64_t rowBytes, int planes) {
  for (int p = 0; p < planes; ++p)
    for (std::int64_t x = 0; x < rowBytes; ++x)
      if (frame[static_cast<std::size_t>((std::int64_t{p} * frameRows + r) * rowBytes + x)] !=
          part[static_cast<std::size_t>((std::int64_t{p} * partRows + i) * rowBytes + x)])
        return false;
  return true;
}

TEST(BandChunkRule, InnerRowsOfAnyCallAreTheFrameRows) {
  const std::int32_t widths[] = {1, 2, 3, 5, 16, 20, 24, 32};
  for (const Family& f : families::all()) {
    if (f.kind != Kind::bayer && f.kind != Kind::packed) continue;
    if (std::string(f.name).find("Typed") == std::string::npos) continue;
    SCOPED_TRACE(f.name);
    // (height, a, b, i, reason) -> seen to differ; reason 0 borders, 1 path.
    std::map<std::tuple<int, int, int, int, int>, bool> leftOut;
    for (const bool vetoed : {false, true}) {
      VetoEveryExport hook(vetoed);
      for (const std::int32_t width : widths)
        for (std::int32_t height = 1; height <= 12; ++height)
          for (std::int32_t type = 0; type < 4; ++type) {
            const std::int32_t stride = width + 3;
            const auto mosaic = randomBytes(static_cast<std::size_t>(stride) * height);
            const auto frame = convertRows(f, width, height, mosaic.data(), stride, type);
            for (std::int32_t a = 0; a < height; ++a)
              for (std::int32_t b = a + 1; b <= height; ++b) {
                const std::int32_t rows = b - a;
                const auto part =
                    convertRows(f, width, rows, mosaic.data() + std::int64_t{a} * stride,
                                stride, pxl_patternTypeOfRow(type, a));
                const bool samePath =
                    f.kind != Kind::packed ||
                    packedAccelerates(width, rows, vetoed) ==
                        packedAccelerates(width, height, vetoed);
                for (std::int32_t i = 0; i < rows; ++i) {
                  const bool same = sameRow(frame, height, a + i, part, rows, i,
                                            std::int64_t{width} * f.pelBytes, f.planes);
                  const bool borders = exactByBorders(i, a, b, height);
                  const bool frameBorder = a + i == 0 || a + i == height - 1;
                  if (borders && (samePath || frameBorder)) {
                    EXPECT_TRUE(same) << "width " << width << ", height " << height
                                      << ", type " << type << ", rows " << a << " to " << b - 1
                                      << ", local row " << i << (vetoed ? ", vetoed" : "");
                  } else {
                    bool& seen = leftOut[{height, a, b, i, borders ? 1 : 0}];
                    seen = seen || !same;
                  }
                }
              }
          }
    }
    for (const auto& [key, differed] : leftOut)
      EXPECT_TRUE(differed) << "height " << std::get<0>(key) << ", rows " << std::get<1>(key)
                            << " to " << std::get<2>(key) - 1 << ", local row "
                            << std::get<3>(key)
                            << (std::get<4>(key) ? " (other path)" : " (border row)")
                            << " never differed: the rule leaves out a row it need not";
  }
}

}  // namespace
}  // namespace pxltest
