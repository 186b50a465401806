// Test support for the white-balanced conversions: a plain model written
// straight from the conversion rules (no carrying, no pairs, one pixel at a
// time), mosaics and destination planes with canaries, and random balances
// that reach the saturating ranges of gains and weights.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "canary.h"
#include "pxl/status.h"
#include "pxl/whitebalance.h"
#include "random_bytes.h"

namespace wbtest {

struct Balance {
  double redGain, greenGain, blueGain;
  double redWeight, greenWeight, blueWeight;
};

inline constexpr Balance kNeutral{1.0, 1.0, 1.0, 0.25, 0.5, 0.25};

// The names the typed exports hand to the optimisation-inhibit hook.
inline const std::string kWholeName = "pxl_convertBayer8ToWhiteBalancedRGBITyped";
inline const std::string kChunkName = "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk";

// Four planes of width x height bytes, packed.
struct Planes {
  std::int32_t width = 0, height = 0;
  std::array<std::vector<std::uint8_t>, 4> plane;  // R, G, B, I

  Planes(std::int32_t w, std::int32_t h) : width(w), height(h) {
    for (auto& p : plane) p.assign(static_cast<std::size_t>(w) * h, 0);
  }
  std::uint8_t& at(int p, std::int32_t r, std::int32_t c) {
    return plane[p][static_cast<std::size_t>(r) * width + c];
  }
  bool operator==(const Planes&) const = default;
};

inline const char* kPlaneNames[4] = {"R", "G", "B", "I"};

// ---- The model -----------------------------------------------------------

namespace model {

enum Colour { kRed, kGreen, kBlue };

// The layout of a row from its parity and the pattern type: in an even row
// blue when the type is 2 or 3 and colour first when it is 1 or 2; in an odd
// row blue when the type is 0 or 1 and colour first when it is 0 or 3.
inline bool blueRow(int type, std::int32_t row) {
  return row % 2 == 0 ? (type == 2 || type == 3) : (type == 0 || type == 1);
}
inline bool colourFirst(int type, std::int32_t row) {
  return row % 2 == 0 ? (type == 1 || type == 2) : (type == 0 || type == 3);
}

inline std::int64_t gain(double g) {
  if (std::isnan(g)) return 0;
  const double v = std::floor(g * 256 + 0.5);
  if (v < 0) return 0;
  if (v > 65536) return 65536;
  return static_cast<std::int64_t>(v);
}

inline std::int64_t weight(double w) {
  if (std::isnan(w)) return 0;
  const double v = std::floor(w * 256 + 0.5);
  const double limit = 16777216.0;
  return static_cast<std::int64_t>(std::clamp(v, -limit, limit));
}

inline int m(int a, int b) { return (a + b + 1) / 2; }

// One chunk (or, with both neighbours null, a whole image): rows[i] is the
// chunk's row i. Neighbour rows: row 0 takes `above`, else row 1, else
// (one row) `below`, else itself; the last row takes `below`, else the row
// it took above.
inline Planes convert(std::int32_t width, const std::vector<const std::uint8_t*>& rows,
                      const std::uint8_t* above, const std::uint8_t* below, int type,
                      const Balance& b) {
  const auto height = static_cast<std::int32_t>(rows.size());
  Planes out(width, height);
  const std::int64_t g[3] = {gain(b.redGain), gain(b.greenGain), gain(b.blueGain)};
  const std::int64_t w[3] = {weight(b.redWeight), weight(b.greenWeight),
                             weight(b.blueWeight)};
  auto s = [&](Colour c, std::uint8_t x) {
    return static_cast<int>(std::min<std::int64_t>(255, (g[c] * x) / 256));
  };
  for (std::int32_t i = 0; i < height; ++i) {
    const std::uint8_t* C = rows[i];
    const std::uint8_t* P;
    if (i > 0) P = rows[i - 1];
    else if (above) P = above;
    else if (height > 1) P = rows[1];
    else if (below) P = below;
    else P = C;
    const std::uint8_t* N = i < height - 1 ? rows[i + 1] : (below ? below : P);
    const Colour X = blueRow(type, i) ? kBlue : kRed;
    const Colour Y = X == kRed ? kBlue : kRed;
    for (std::int32_t j = 0; j < width; ++j) {
      const std::int32_t l = j > 0 ? j - 1 : (width > 1 ? 1 : 0);
      const std::int32_t r = j < width - 1 ? j + 1 : (width > 1 ? width - 2 : 0);
      const bool colourSite = (j % 2 == 0) == colourFirst(type, i);
      int vx, vg, vy;
      if (colourSite) {
        vx = s(X, C[j]);
        vg = m(m(s(kGreen, P[j]), s(kGreen, N[j])), m(s(kGreen, C[l]), s(kGreen, C[r])));
        vy = m(m(s(Y, P[l]), s(Y, N[l])), m(s(Y, P[r]), s(Y, N[r])));
      } else {
        vg = s(kGreen, C[j]);
        vx = m(s(X, C[l]), s(X, C[r]));
        vy = m(s(Y, P[j]), s(Y, N[j]));
      }
      const int red = X == kRed ? vx : vy, blue = X == kRed ? vy : vx;
      const std::int64_t sum = w[0] * red + w[1] * vg + w[2] * blue;
      // floor(sum / 256), then clamped to a byte.
      const std::int64_t shifted = sum >= 0 ? sum / 256 : -((-sum + 255) / 256);
      out.at(0, i, j) = static_cast<std::uint8_t>(red);
      out.at(1, i, j) = static_cast<std::uint8_t>(vg);
      out.at(2, i, j) = static_cast<std::uint8_t>(blue);
      out.at(3, i, j) = static_cast<std::uint8_t>(std::clamp<std::int64_t>(shifted, 0, 255));
    }
  }
  return out;
}

}  // namespace model

// ---- Mosaics and destinations ----------------------------------------------

struct Mosaic {
  std::int32_t width, height, stride;
  std::vector<std::uint8_t> bytes;

  Mosaic(std::int32_t w, std::int32_t h, std::int32_t pad = 0)
      : width(w), height(h), stride(w + pad),
        bytes(static_cast<std::size_t>(h) * (w + pad)) {}
  static Mosaic random(std::int32_t w, std::int32_t h, std::int32_t pad = 0) {
    Mosaic m(w, h, pad);
    pxltest::fillRandom(m.bytes.data(), m.bytes.size());
    return m;
  }
  std::uint8_t* row(std::int32_t r) { return bytes.data() + static_cast<std::size_t>(r) * stride; }
  const std::uint8_t* row(std::int32_t r) const {
    return bytes.data() + static_cast<std::size_t>(r) * stride;
  }
  std::vector<const std::uint8_t*> rows(std::int32_t first, std::int32_t count) const {
    std::vector<const std::uint8_t*> v;
    for (std::int32_t r = first; r < first + count; ++r) v.push_back(row(r));
    return v;
  }
  Planes model(int type, const Balance& b) const {
    return model::convert(width, rows(0, height), nullptr, nullptr, type, b);
  }
};

// Four destination planes sharing one stride, pre-filled with canaries.
class Destination {
 public:
  Destination(std::int32_t w, std::int32_t h, std::int32_t pad = 3, std::uint8_t canary = 0xA5)
      : width_(w), height_(h), stride_(w + pad),
        planes_{pxltest::CanaryImage(h, w + pad, w, canary),
                pxltest::CanaryImage(h, w + pad, w, canary),
                pxltest::CanaryImage(h, w + pad, w, canary),
                pxltest::CanaryImage(h, w + pad, w, canary)} {}

  std::uint8_t* plane(int p, std::int32_t row = 0) { return planes_[p].row(row); }
  std::int32_t stride() const { return stride_; }

  Planes read() const {
    Planes out(width_, height_);
    for (int p = 0; p < 4; ++p)
      for (std::int32_t r = 0; r < height_; ++r)
        for (std::int32_t c = 0; c < width_; ++c) out.at(p, r, c) = planes_[p].row(r)[c];
    return out;
  }
  ::testing::AssertionResult untouchedOutside() const {
    for (int p = 0; p < 4; ++p)
      if (auto result = planes_[p].untouchedOutside(); !result) return result << " in plane " << kPlaneNames[p];
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult untouched() const {
    for (int p = 0; p < 4; ++p)
      if (auto result = planes_[p].untouched(); !result) return result << " in plane " << kPlaneNames[p];
    return ::testing::AssertionSuccess();
  }
  // Row r of every plane still holds the canary (nothing written there).
  bool rowUntouched(std::int32_t r) const {
    for (int p = 0; p < 4; ++p)
      for (std::int32_t c = 0; c < width_; ++c)
        if (planes_[p].row(r)[c] != planes_[p].canary()) return false;
    return true;
  }

 private:
  std::int32_t width_, height_, stride_;
  std::array<pxltest::CanaryImage, 4> planes_;
};

// The typed whole-image export on a mosaic whose rows are `src`, `stride` apart.
inline std::uint32_t convertWhole(std::int32_t w, std::int32_t h, const std::uint8_t* src,
                                  std::int32_t stride, int type, const Balance& b,
                                  Destination& d) {
  return pxl_convertBayer8ToWhiteBalancedRGBITyped(
      w, h, src, stride, type, b.redGain, b.greenGain, b.blueGain, b.redWeight,
      b.greenWeight, b.blueWeight, d.plane(0), d.plane(1), d.plane(2), d.plane(3),
      d.stride());
}

// The typed chunk export writing from row `dstRow` of the destination.
inline std::uint32_t convertChunk(std::int32_t w, std::int32_t h, const std::uint8_t* src,
                                  const std::uint8_t* above, const std::uint8_t* below,
                                  std::int32_t stride, int type, const Balance& b,
                                  Destination& d, std::int32_t dstRow = 0) {
  return pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
      w, h, src, above, below, stride, type, b.redGain, b.greenGain, b.blueGain,
      b.redWeight, b.greenWeight, b.blueWeight, d.plane(0, dstRow), d.plane(1, dstRow),
      d.plane(2, dstRow), d.plane(3, dstRow), d.stride());
}

// ---- Random balances -------------------------------------------------------

// Gains mostly in the everyday range, sometimes negative, NaN, infinite or
// far above the saturation at 256.
inline double randomGain() {
  static const double special[] = {-0.5,  -1e300, 0.0,     0.001953125, 1.0,  1.5,
                                   255.9, 256.0,  257.0,   300.0,       1e12,
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()};
  if (pxltest::randomInt(0, 3) == 0)
    return special[pxltest::randomInt(0, static_cast<int>(std::size(special)) - 1)];
  return pxltest::randomInt(0, 4000) / 1000.0;
}

// Weight triples the sum test accepts: near-1 sums, sums far from 1 term by
// term (negative, above 1, beyond the 2^24 clamp) and NaN sums.
inline void randomWeights(Balance& b) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  static const std::array<double, 3> special[] = {
      {2.0, -0.5, -0.5},     {0.3366, 0.3366, 0.3366}, {nan, 0.2, 0.3},
      {inf, -inf, 0.5},      {1e6, -999999.0, 0.0},    {-1e9, 1e9, 1.0},
      {0.0, 0.0, 1.0},       {1.0, 0.0, 0.0},          {-3.0, 2.0, 2.0}};
  std::array<double, 3> w;
  if (pxltest::randomInt(0, 2) == 0) {
    w = special[pxltest::randomInt(0, static_cast<int>(std::size(special)) - 1)];
  } else {
    const double a = pxltest::randomInt(-300, 1300) / 1000.0;
    const double c = pxltest::randomInt(-300, 1300) / 1000.0;
    w = {a, 1.0 - a - c + pxltest::randomInt(-9, 9) / 1000.0, c};
  }
  b.redWeight = w[0];
  b.greenWeight = w[1];
  b.blueWeight = w[2];
}

inline Balance randomBalance() {
  Balance b{randomGain(), randomGain(), randomGain(), 0, 0, 0};
  randomWeights(b);
  return b;
}

inline ::testing::AssertionResult samePlanes(const Planes& actual, const Planes& expected) {
  for (int p = 0; p < 4; ++p)
    for (std::int32_t r = 0; r < expected.height; ++r)
      for (std::int32_t c = 0; c < expected.width; ++c) {
        const auto a = actual.plane[p][static_cast<std::size_t>(r) * expected.width + c];
        const auto e = expected.plane[p][static_cast<std::size_t>(r) * expected.width + c];
        if (a != e)
          return ::testing::AssertionFailure()
                 << "plane " << kPlaneNames[p] << " row " << r << " column " << c << ": "
                 << int(a) << " != " << int(e);
      }
  return ::testing::AssertionSuccess();
}

}  // namespace wbtest
