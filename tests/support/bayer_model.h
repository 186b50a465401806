// A plain model of the Bayer demosaic, written from its rules, for tests to
// compare the library's paths with. It works site by site and keeps every
// intermediate row, so it shares no structure (slots, ring, schedule) with
// the library.
//
//   - Site colours of pattern type t, p0 = t & 1, p1 = t >> 1: red where
//     r + p1 is even and c + p0 odd, blue where r + p1 is odd and c + p0
//     even, green elsewhere.
//   - Horizontal pass per row, for green and the row's own colour (red on
//     rows with r + p1 even, blue otherwise): the sample where the site has
//     that colour, else the rounded mean of the left and right neighbours,
//     else the one neighbour; a one-column row has no neighbour and copies
//     its sample.
//   - Own colour: the horizontal row. Missing colour: mean of the rows above
//     and below (rounded, or truncated as in the portable packed paths);
//     row 0 copies row 1, row h - 1 copies row h - 2; a single row takes its
//     horizontal green.
//   - Green: row 0 and the last row their own horizontal green, rows
//     between
//     (Gh[r] + m(Gh[r - 1], Gh[r + 1]) + 1) >> 1.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pxltest {

enum class BayerColour { Red, Green, Blue };

inline BayerColour bayerSiteColour(int patternType, int r, int c) {
  const int p0 = patternType & 1;
  const int p1 = patternType >> 1;
  const bool redRow = (r + p1) % 2 == 0;
  const bool ownSite = (c + p0) % 2 == (redRow ? 1 : 0);
  if (!ownSite) return BayerColour::Green;
  return redRow ? BayerColour::Red : BayerColour::Blue;
}

enum class VerticalMean { Rounded, Truncated };

// Three planes of width x height bytes, rows packed.
struct RgbPlanes {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> red, green, blue;

  std::size_t index(int r, int c) const {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(c);
  }
  std::uint8_t r(int row, int c) const { return red[index(row, c)]; }
  std::uint8_t g(int row, int c) const { return green[index(row, c)]; }
  std::uint8_t b(int row, int c) const { return blue[index(row, c)]; }
  // Row `row` of one plane as a vector.
  static std::vector<std::uint8_t> rowOf(const std::vector<std::uint8_t>& plane, int width,
                                         int row) {
    const auto begin = plane.begin() + static_cast<std::ptrdiff_t>(row) * width;
    return {begin, begin + width};
  }
};

// `src` row r at src + r * stride; only the first `width` bytes of a row.
inline RgbPlanes bayerModel(const std::uint8_t* src, std::ptrdiff_t stride, int width,
                            int height, int patternType, VerticalMean verticalMean) {
  const auto sample = [&](int r, int c) -> unsigned { return src[r * stride + c]; };
  const auto rounded = [](unsigned a, unsigned b) { return (a + b + 1) / 2; };
  const int p1 = patternType >> 1;
  const auto ownColourOf = [&](int r) {
    return (r + p1) % 2 == 0 ? BayerColour::Red : BayerColour::Blue;
  };

  // Horizontal rows: green and own colour of every mosaic row.
  std::vector<std::vector<unsigned>> gh(height), ch(height);
  const auto horizontal = [&](int r, BayerColour colour) {
    std::vector<unsigned> out(width);
    for (int c = 0; c < width; ++c) {
      if (bayerSiteColour(patternType, r, c) == colour) {
        out[c] = sample(r, c);
      } else if (c > 0 && c + 1 < width) {
        out[c] = rounded(sample(r, c - 1), sample(r, c + 1));
      } else if (c > 0) {
        out[c] = sample(r, c - 1);
      } else if (c + 1 < width) {
        out[c] = sample(r, c + 1);
      } else {
        out[c] = sample(r, c);  // one column: no neighbour
      }
    }
    return out;
  };
  for (int r = 0; r < height; ++r) {
    gh[r] = horizontal(r, BayerColour::Green);
    ch[r] = horizontal(r, ownColourOf(r));
  }

  RgbPlanes planes;
  planes.width = width;
  planes.height = height;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  planes.red.resize(size);
  planes.green.resize(size);
  planes.blue.resize(size);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      unsigned missing;
      if (height == 1) {
        missing = gh[0][c];
      } else if (r == 0) {
        missing = ch[1][c];
      } else if (r == height - 1) {
        missing = ch[height - 2][c];
      } else {
        const unsigned sum = ch[r - 1][c] + ch[r + 1][c];
        missing = verticalMean == VerticalMean::Rounded ? (sum + 1) / 2 : sum / 2;
      }
      unsigned green;
      if (height == 1) {
        green = gh[0][c];
      } else if (r == 0) {
        green = gh[0][c];
      } else if (r == height - 1) {
        green = gh[r][c];
      } else {
        green = (gh[r][c] + rounded(gh[r - 1][c], gh[r + 1][c]) + 1) / 2;
      }
      const std::size_t i = planes.index(r, c);
      const bool redRow = ownColourOf(r) == BayerColour::Red;
      planes.red[i] = static_cast<std::uint8_t>(redRow ? ch[r][c] : missing);
      planes.blue[i] = static_cast<std::uint8_t>(redRow ? missing : ch[r][c]);
      planes.green[i] = static_cast<std::uint8_t>(green);
    }
  }
  return planes;
}

// Greyscale weights in 8.8 fixed point: floor(w * 256 + 0.5), low 9 bits.
inline unsigned bayerScaledWeight(double w) {
  return static_cast<unsigned>(static_cast<long long>(std::floor(w * 256.0 + 0.5)) & 0x1FF);
}

inline std::vector<std::uint8_t> bayerGreyModel(const RgbPlanes& planes, double redWeight,
                                                double greenWeight, double blueWeight) {
  const unsigned wr = bayerScaledWeight(redWeight);
  const unsigned wg = bayerScaledWeight(greenWeight);
  const unsigned wb = bayerScaledWeight(blueWeight);
  std::vector<std::uint8_t> grey(planes.red.size());
  for (std::size_t i = 0; i < grey.size(); ++i)
    grey[i] = static_cast<std::uint8_t>(
        (wr * planes.red[i] + wg * planes.green[i] + wb * planes.blue[i]) >> 8);
  return grey;
}

inline std::uint16_t pel16(unsigned red, unsigned green, unsigned blue) {
  return static_cast<std::uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
}

inline std::uint32_t pel32(unsigned red, unsigned green, unsigned blue) {
  return (red << 16) | (green << 8) | blue;
}

template <typename Pel>
inline Pel pelOf(unsigned red, unsigned green, unsigned blue) {
  if constexpr (sizeof(Pel) == 2)
    return pel16(red, green, blue);
  else
    return pel32(red, green, blue);
}

// The model's pels, rows packed.
template <typename Pel>
inline std::vector<Pel> bayerPelsModel(const RgbPlanes& planes) {
  std::vector<Pel> pels(planes.red.size());
  for (std::size_t i = 0; i < pels.size(); ++i)
    pels[i] = pelOf<Pel>(planes.red[i], planes.green[i], planes.blue[i]);
  return pels;
}

}  // namespace pxltest
