/*
 * Builds a fixed list of conversion cases and runs each one at four image sizes on a frame of its
 * own. A frame holds generated source bytes and four prefilled destination buffers; a case calls
 * one or more exports through the given pointer table, and the frame is then hashed whole. The
 * list order and a running seed decide every source image, so both belong to the expected
 * checksums. The white-balance helpers process the same kind of frame at once, in bands or in
 * steps.
 */
#include "frame_cases.h"

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <functional>

namespace pxlhost {

namespace {

// Being nonzero, the fill lets a stray zero in the row padding change the checksum.
constexpr std::uint8_t kUnwritten = 0xA5;

// Deterministic bytes (xorshift64*), the same on every platform.
std::vector<std::uint8_t> sourceBytes(std::size_t size, std::uint64_t seed) {
  std::vector<std::uint8_t> bytes(size);
  // Adding 1 keeps seed 0 from producing state 0, which xorshift can never leave.
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (auto& b : bytes) {
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    b = static_cast<std::uint8_t>((x * 0x2545F4914F6CDD1Dull) >> 56);
  }
  return bytes;
}

// Takes the hash so far, so that several buffers can be chained into one value; an empty buffer
// leaves it unchanged.
std::uint64_t fnv1a(std::uint64_t hash, const std::vector<std::uint8_t>& bytes) {
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001B3ull;
  return hash;
}

// One frame: a source of `height` rows `srcStride` bytes apart and four
// destination buffers of `height` rows `dstStride` units apart (bytes, or
// pels for packed output, which then use the first buffer).
struct Frame {
  // Both strides exceed the width, so each row ends in padding: width 37 gives a source stride of
  // 42 and a destination stride of 40.
  std::int32_t width, height, srcStride, dstStride;
  std::vector<std::uint8_t> source;
  std::vector<std::uint8_t> planes[4];

  // The source size repeats w + 5 and has to stay equal to srcStride times the height. A 2 by 2
  // frame has 14 source bytes and 10 units in each plane.
  Frame(std::int32_t w, std::int32_t h, std::uint64_t seed, std::size_t unitBytes)
      : width(w), height(h), srcStride(w + 5), dstStride(w + 3),
        source(sourceBytes(std::size_t(h) * std::size_t(w + 5), seed)) {
    // All four buffers are filled, including those a case does not use, because checksum() reads
    // them all.
    for (auto& p : planes) p.assign(std::size_t(h) * std::size_t(dstStride) * unitBytes, kUnwritten);
  }
  const std::uint8_t* src(std::int32_t row = 0) const {
    return source.data() + std::size_t(row) * std::size_t(srcStride);
  }
  // The row offset is counted in bytes, so a row other than 0 is meaningful only when a unit is
  // one byte. The packed cases use row 0.
  std::uint8_t* plane(int p, std::int32_t row = 0) {
    return planes[p].data() + std::size_t(row) * std::size_t(dstStride);
  }
  // The planes are hashed in index order, so two planes with different contents that trade places
  // change the result.
  std::uint64_t checksum() const {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const auto& p : planes) hash = fnv1a(hash, p);
    return hash;
  }
};

// Gains and weights shared by the white-balanced cases.
constexpr double kGains[3] = {1.25, 1.0, 1.5};
// The weights add up to 1, and these values, like the gains, are exact in binary floating point.
constexpr double kWeights[3] = {0.25, 0.5, 0.25};

struct Case {
  std::string name;
  std::size_t unitBytes;  // of one destination unit: 1, or 2 and 4 for packed pels
  // A std::function rather than a plain pointer, because the typed cases capture their pattern
  // type.
  std::function<std::uint32_t(const Exports&, Frame&)> run;
};

std::uint32_t wholeBalanced(const Exports& x, Frame& f, std::int32_t type) {
  return x.convertBayer8ToWhiteBalancedRGBITyped(
      f.width, f.height, f.src(), f.srcStride, type, kGains[0], kGains[1], kGains[2],
      kWeights[0], kWeights[1], kWeights[2], f.plane(0), f.plane(1), f.plane(2), f.plane(3),
      f.dstStride);
}

// The image in two bands split at an even row, each with its neighbour rows.
std::uint32_t chunkedBalanced(const Exports& x, Frame& f, std::int32_t type) {
  // Division binds before the mask, so height 9 gives 4 and height 2 gives 1 & ~1 = 0. A Bayer
  // pattern repeats every two rows, so an even split starts the second band on the same pattern
  // row as the first.
  const std::int32_t split = f.height / 2 & ~1;
  const struct { std::int32_t first, rows; } bands[] = {{0, split}, {split, f.height - split}};
  for (const auto& band : bands) {
    // At height 2 the first band is empty; the second then covers the whole image and has no
    // neighbour rows.
    if (band.rows == 0) continue;
    const std::int32_t end = band.first + band.rows;
    // A null neighbour marks the edge of the image. With 9 rows, the first band is rows 0 to 3
    // with row 4 below it, and the second is rows 4 to 8 with row 3 above it.
    const std::uint32_t s = x.convertBayer8ToWhiteBalancedRGBITypedChunk(
        f.width, band.rows, f.src(band.first), band.first > 0 ? f.src(band.first - 1) : nullptr,
        end < f.height ? f.src(end) : nullptr, f.srcStride, type, kGains[0], kGains[1],
        kGains[2], kWeights[0], kWeights[1], kWeights[2], f.plane(0, band.first),
        f.plane(1, band.first), f.plane(2, band.first), f.plane(3, band.first), f.dstStride);
    // The first failure ends the case, leaving the rows of a later band at the fill byte.
    if (s != statusOk) return s;
  }
  return statusOk;
}

// Init, then updates as the rows arrive a few at a time, the last final.
std::uint32_t partialBalanced(const Exports& x, Frame& f, std::int32_t type) {
  // One state links the calls: init receives it first, and each update must be given the same
  // object.
  RGBIPartialState state{};
  std::uint32_t s = x.initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
      f.width, f.height, f.src(), f.srcStride, type, kGains[0], kGains[1], kGains[2],
      kWeights[0], kWeights[1], kWeights[2], f.plane(0), f.plane(1), f.plane(2), f.plane(3),
      f.dstStride, &state);
  // The last row passed goes up by three and is capped at height - 1. Height 9 passes 2, 5 and 8;
  // height 5 passes 2 and 4; height 2 passes only 1. If init or an update fails, the loop stops
  // and that status is returned.
  for (std::int32_t last = 2; s == statusOk; last += 3) {
    const bool final = last >= f.height - 1;
    s = x.updateWhiteBalancedBayer8ToRGBIPartialPRocessing(final ? f.height - 1 : last, 0, 0,
                                                          &state);
    if (final) break;
  }
  return s;
}

// Builds 13 untyped cases and then 28 typed ones, seven exports or helpers under four pattern
// types. Positions matter, since runCases hands out seeds in this order.
std::vector<Case> cases() {
  std::vector<Case> all = {
      {"UYVYToGreyscale", 1,
       [](const Exports& x, Frame& f) {
         return x.convertUYVYToGreyscale(f.width, f.height, f.src(), f.srcStride, f.plane(0),
                                         f.dstStride);
       }},
      {"UYYVYYToGreyscale", 1,
       [](const Exports& x, Frame& f) {
         return x.convertUYYVYYToGreyscale(f.width, f.height, f.src(), f.srcStride, f.plane(0),
                                           f.dstStride);
       }},
      {"UYVToGreyscale", 1,
       [](const Exports& x, Frame& f) {
         return x.convertUYVToGreyscale(f.width, f.height, f.src(), f.srcStride, f.plane(0),
                                        f.dstStride);
       }},
      {"RGB24ToGreyscale", 1,
       [](const Exports& x, Frame& f) {
         return x.convertRGB24ToGreyscale(f.width, f.height, f.src(), f.srcStride, 0.299, 0.587,
                                          0.114, f.plane(0), f.dstStride);
       }},
      {"UYVYToRGB", 1,
       [](const Exports& x, Frame& f) {
         return x.convertUYVYToRGB(f.width, f.height, f.src(), f.srcStride, f.plane(0),
                                   f.plane(1), f.plane(2), f.dstStride);
       }},
      {"UYYVYYToRGB", 1,
       [](const Exports& x, Frame& f) {
         return x.convertUYYVYYToRGB(f.width, f.height, f.src(), f.srcStride, f.plane(0),
                                     f.plane(1), f.plane(2), f.dstStride);
       }},
      {"UYVToRGB", 1,
       [](const Exports& x, Frame& f) {
         return x.convertUYVToRGB(f.width, f.height, f.src(), f.srcStride, f.plane(0),
                                  f.plane(1), f.plane(2), f.dstStride);
       }},
      {"RGB24ToRGB", 1,
       [](const Exports& x, Frame& f) {
         return x.convertRGB24ToRGB(f.width, f.height, f.src(), f.srcStride, f.plane(0),
                                    f.plane(1), f.plane(2), f.dstStride);
       }},
      {"Bayer8ToGreyscale", 1,
       [](const Exports& x, Frame& f) {
         return x.convertBayer8ToGreyscale(f.width, f.height, f.src(), f.srcStride, 0.3, 0.5,
                                           0.2, f.plane(0), f.dstStride);
       }},
      {"Bayer8ToRGB", 1,
       [](const Exports& x, Frame& f) {
         return x.convertBayer8ToRGB(f.width, f.height, f.src(), f.srcStride, f.plane(0),
                                     f.plane(1), f.plane(2), f.dstStride);
       }},
      {"Bayer8ToWhiteBalancedRGBI", 1,
       [](const Exports& x, Frame& f) {
         return x.convertBayer8ToWhiteBalancedRGBI(
             f.width, f.height, f.src(), f.srcStride, kGains[0], kGains[1], kGains[2],
             kWeights[0], kWeights[1], kWeights[2], f.plane(0), f.plane(1), f.plane(2),
             f.plane(3), f.dstStride);
       }},
      {"Bayer8ToWhiteBalancedRGBIChunk", 1,
       [](const Exports& x, Frame& f) {
         // The whole image goes in as a single chunk, so there are no neighbour rows to pass.
         return x.convertBayer8ToWhiteBalancedRGBIChunk(
             f.width, f.height, f.src(), nullptr, nullptr, f.srcStride, kGains[0], kGains[1],
             kGains[2], kWeights[0], kWeights[1], kWeights[2], f.plane(0), f.plane(1),
             f.plane(2), f.plane(3), f.dstStride);
       }},
      {"WhiteBalancedBayer8ToRGBIPartial", 1,
       [](const Exports& x, Frame& f) {
         RGBIPartialState state{};
         std::uint32_t s = x.initWhiteBalancedBayer8ToRGBIPartialPRocessing(
             f.width, f.height, f.src(), f.srcStride, kGains[0], kGains[1], kGains[2],
             kWeights[0], kWeights[1], kWeights[2], f.plane(0), f.plane(1), f.plane(2),
             f.plane(3), f.dstStride, &state);
         // A single update reaches the last row. If init fails, it is skipped and the status from
         // init is returned.
         if (s == statusOk)
           s = x.updateWhiteBalancedBayer8ToRGBIPartialPRocessing(f.height - 1, 1, 0, &state);
         return s;
       }},
  };
  // The typed exports under every pattern type.
  using TypedRun = std::uint32_t (*)(const Exports&, Frame&, std::int32_t);
  // Plain function pointers are enough here, as the lambdas capture nothing and the helpers are
  // ordinary functions.
  const struct {
    const char* name;
    std::size_t unitBytes;
    TypedRun run;
  } typed[] = {
      {"Bayer8ToGreyscaleTyped", 1,
       [](const Exports& x, Frame& f, std::int32_t type) {
         return x.convertBayer8ToGreyscaleTyped(f.width, f.height, f.src(), f.srcStride, type,
                                                0.3, 0.5, 0.2, f.plane(0), f.dstStride);
       }},
      {"Bayer8ToRGBTyped", 1,
       [](const Exports& x, Frame& f, std::int32_t type) {
         return x.convertBayer8ToRGBTyped(f.width, f.height, f.src(), f.srcStride, type,
                                          f.plane(0), f.plane(1), f.plane(2), f.dstStride);
       }},
      {"Bayer8ToPacked16Typed", 2,
       [](const Exports& x, Frame& f, std::int32_t type) {
         // The stride counts pels, so the buffer needs the unit size of 2 given above: at width
         // 640 a row takes 643 pels, or 1286 bytes.
         return x.convertBayer8ToPacked16Typed(f.width, f.height, f.src(), f.srcStride, type,
                                               reinterpret_cast<std::uint16_t*>(f.plane(0)),
                                               f.dstStride);
       }},
      {"Bayer8ToPacked32Typed", 4,
       [](const Exports& x, Frame& f, std::int32_t type) {
         return x.convertBayer8ToPacked32Typed(f.width, f.height, f.src(), f.srcStride, type,
                                               reinterpret_cast<std::uint32_t*>(f.plane(0)),
                                               f.dstStride);
       }},
      {"Bayer8ToWhiteBalancedRGBITyped", 1, wholeBalanced},
      {"Bayer8ToWhiteBalancedRGBITypedChunk", 1, chunkedBalanced},
      {"WhiteBalancedTypedBayer8ToRGBIPartial", 1, partialBalanced},
  };
  for (const auto& t : typed)
    for (std::int32_t type = 0; type < 4; ++type) {
      // The pointer is copied so that the stored lambda does not refer to the local table, which
      // is gone once this function returns. The names come out as, for example,
      // Bayer8ToRGBTyped/2.
      const TypedRun run = t.run;
      all.push_back({std::string(t.name) + "/" + std::to_string(type), t.unitBytes,
                     [run, type](const Exports& x, Frame& f) { return run(x, f, type); }});
    }
  return all;
}

// Sizes that the accelerated paths take, that they decline (widths not
// suited to their row kernels), and small ones with odd sides.
constexpr struct {
  std::int32_t width, height;
} kSizes[] = {{640, 24}, {642, 9}, {37, 5}, {2, 2}};

}  // namespace

std::vector<Result> runCases(const Exports& exports) {
  std::vector<Result> results;
  // The seed runs on across sizes: with 41 cases, the second size starts at seed 42. Adding,
  // removing or moving a case therefore changes the source images of those after it, and reference
  // checksums made earlier no longer apply to them.
  std::uint64_t seed = 1;
  for (const auto& size : kSizes)
    for (const Case& c : cases()) {
      // A new frame for each case keeps the output of one conversion out of the checksum of the
      // next.
      Frame frame(size.width, size.height, seed++, c.unitBytes);
      Result r;
      r.name = c.name + "@" + std::to_string(size.width) + "x" + std::to_string(size.height);
      // The case must run before the checksum is taken. The checksum is taken whatever the status,
      // so anything a failing call wrote still shows.
      r.status = c.run(exports, frame);
      r.checksum = frame.checksum();
      results.push_back(std::move(r));
    }
  return results;
}

std::string formatResults(const std::vector<Result>& results, const std::string& mode) {
  std::string text;
  for (const Result& r : results) {
    char line[256];
    // The format macros match the 32-bit status and 64-bit checksum on every platform. Text beyond
    // 255 characters would be cut off along with its newline, so mode and case names have to stay
    // short.
    std::snprintf(line, sizeof line, "%s %s %08" PRIx32 " %016" PRIx64 "\n", mode.c_str(),
                  r.name.c_str(), r.status, r.checksum);
    text += line;
  }
  return text;
}

}  // namespace pxlhost
