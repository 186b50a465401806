// One raw conversion as the tests describe it (source geometry and
// packing, options, output format), run through the library into canary
// planes and compared with the model (model.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canary.h"
#include "model.h"
#include "pxl/raw.h"
#include "random_bytes.h"

namespace rawtest {

// A packing and one of its depths.
struct Depth {
  std::int32_t packing;
  std::int32_t bits;
};

// Every packing with every depth it has.
inline std::vector<Depth> allDepths() {
  std::vector<Depth> d{{PXLRAW_PACKING_8BIT, 8}};
  for (std::int32_t n = 8; n <= 16; ++n) d.push_back({PXLRAW_PACKING_16LE, n});
  for (std::int32_t n = 8; n <= 16; ++n) d.push_back({PXLRAW_PACKING_16LE_MSB, n});
  for (std::int32_t n : {10, 12, 14}) d.push_back({PXLRAW_PACKING_CSI2, n});
  for (std::int32_t n : {10, 12, 14}) d.push_back({PXLRAW_PACKING_PFNC, n});
  d.push_back({PXLRAW_PACKING_GIGE12, 12});
  return d;
}

// Samples per group (widths must be a multiple).
inline std::int32_t groupOf(const Depth& d) {
  if (d.packing <= PXLRAW_PACKING_16LE_MSB) return 1;
  return d.bits == 12 ? 2 : 4;
}

inline std::int64_t rowBytesOf(const Depth& d, std::int32_t width) {
  if (d.packing == PXLRAW_PACKING_8BIT) return width;
  if (d.packing <= PXLRAW_PACKING_16LE_MSB) return 2 * std::int64_t{width};
  return std::int64_t{width} * d.bits / 8;
}

inline std::int64_t pelBytesOf(std::int32_t format) {
  static const std::int64_t bytes[] = {2, 2, 2, 6, 1, 1, 3, 3, 4, 4};
  return bytes[format];
}
inline int planesOf(std::int32_t format) {
  return format == PXLRAW_FORMAT_PLANES16 || format == PXLRAW_FORMAT_PLANES8 ? 3 : 1;
}
inline bool colourFormat(std::int32_t format) {
  return format != PXLRAW_FORMAT_SAMPLES16 && format != PXLRAW_FORMAT_GREY16 &&
         format != PXLRAW_FORMAT_GREY8;
}

// Grey weights and their 8.8 forms by the rule of pxl/bayer.h.
struct Weights {
  double w[3];
  std::uint32_t scaled[3];
};
inline const std::vector<Weights>& weightSets() {
  static const std::vector<Weights> sets{
      {{0.299, 0.587, 0.114}, {77, 150, 29}},
      {{1.0 / 3, 1.0 / 3, 1.0 / 3}, {85, 85, 85}},
      {{0.002, 0.002, 0.996}, {1, 1, 255}},
      {{1.0, 0.0, 0.0}, {256, 0, 0}},
      {{0.0, 1.0, 0.0}, {0, 256, 0}},
      {{0.0, 0.0, 1.0}, {0, 0, 256}},
      {{0.5, 0.25, 0.25}, {128, 64, 64}},
  };
  return sets;
}

// Everything one call needs.
struct Case {
  std::int32_t width = 1, height = 1;
  Depth depth{PXLRAW_PACKING_8BIT, 8};
  std::int32_t pattern = 0;
  std::int32_t format = PXLRAW_FORMAT_SAMPLES16;
  rawmodel::Options options;  // the model's view; weights by index below
  std::size_t weights = 0;
  bool defaultOptions = true;  // pass a null options pointer
  std::int64_t sourcePadding = 0;
  std::int64_t outputPadding = 0;

  std::string describe() const {
    return "width " + std::to_string(width) + " height " + std::to_string(height) +
           " packing " + std::to_string(depth.packing) + " bits " + std::to_string(depth.bits) +
           " pattern " + std::to_string(pattern) + " format " + std::to_string(format) +
           (defaultOptions ? " default options" : " options") + " weights " +
           std::to_string(weights);
  }
};

// Random valid options for a depth (black levels, white level, gains,
// scaling); half the time the defaults.
inline void randomOptions(Case& c) {
  using pxltest::randomInt;
  c.defaultOptions = randomInt(0, 3) == 0;
  c.options = rawmodel::Options{};
  c.weights = static_cast<std::size_t>(randomInt(0, static_cast<int>(weightSets().size()) - 1));
  if (c.defaultOptions) {
    c.weights = 0;
    return;
  }
  const int maximum = (1 << c.depth.bits) - 1;
  const int kind = randomInt(0, 3);
  for (std::uint32_t& b : c.options.black)
    b = kind == 0 ? 0u : static_cast<std::uint32_t>(randomInt(0, maximum / (kind == 3 ? 1 : 8)));
  std::uint32_t largest = 0;
  for (std::uint32_t b : c.options.black) largest = b > largest ? b : largest;
  if (randomInt(0, 1) == 0 || largest == static_cast<std::uint32_t>(maximum))
    c.options.white = static_cast<std::uint32_t>(randomInt(1, maximum));
  for (std::uint32_t& g : c.options.gain) {
    const int k = randomInt(0, 4);
    g = k == 0 ? 4096u : k == 1 ? 65536u : k == 2 ? 0u : static_cast<std::uint32_t>(randomInt(0, 65536));
  }
  c.options.full16 = randomInt(0, 1) == 1;
}

// The source rows of a case, random bytes (bits above a 16-bit container's
// depth included).
struct Source {
  std::vector<std::uint8_t> bytes;
  std::int64_t stride;
};
inline Source randomSource(const Case& c) {
  Source s;
  s.stride = rowBytesOf(c.depth, c.width) + c.sourcePadding;
  s.bytes = pxltest::randomBytes(static_cast<std::size_t>(s.stride * c.height));
  return s;
}

// The output planes of a case, canaries around every written row.
struct Planes {
  std::vector<std::unique_ptr<pxltest::CanaryImage>> images;
  std::int64_t stride = 0;
};
inline Planes planesFor(const Case& c, std::uint8_t canary = 0xA5) {
  Planes p;
  const std::int64_t written = c.width * pelBytesOf(c.format);
  p.stride = written + c.outputPadding;
  for (int i = 0; i < planesOf(c.format); ++i)
    p.images.push_back(std::make_unique<pxltest::CanaryImage>(c.height, p.stride, written,
                                                             canary, 64, 16));
  return p;
}

inline pxlraw_Source sourceRecord(const Case& c, const Source& s) {
  pxlraw_Source r;
  pxlraw_initSource(&r, sizeof r);
  r.width = c.width;
  r.height = c.height;
  r.packing = c.depth.packing;
  r.bits = c.depth.bits;
  r.pattern = c.pattern;
  r.data = s.bytes.data();
  r.stride = s.stride;
  return r;
}

inline pxlraw_Options optionsRecord(const Case& c) {
  pxlraw_Options o;
  pxlraw_initOptions(&o, sizeof o);
  for (int i = 0; i < 4; ++i) o.blackLevel[i] = c.options.black[i];
  o.whiteLevel = c.options.white;
  for (int i = 0; i < 3; ++i) o.gain[i] = c.options.gain[i];
  for (int i = 0; i < 3; ++i) o.greyWeights[i] = weightSets()[c.weights].w[i];
  o.scale16 = c.options.full16 ? PXLRAW_SCALE_FULL : PXLRAW_SCALE_NATIVE;
  return o;
}

inline pxlraw_Output outputRecord(const Case& c, Planes& p) {
  pxlraw_Output o;
  pxlraw_initOutput(&o, sizeof o);
  o.format = c.format;
  for (std::size_t i = 0; i < p.images.size(); ++i) o.data[i] = p.images[i]->data();
  o.stride = p.stride;
  return o;
}

// The model's bytes of output rows [first, end) of plane `plane`.
inline rawmodel::Values modelValues(const Case& c, const Source& s) {
  rawmodel::Options o = c.options;
  for (int i = 0; i < 3; ++i) (&o.wr)[i] = weightSets()[c.weights].scaled[i];
  return rawmodel::valuesOf(c.width, c.height, c.depth.packing, c.depth.bits, c.pattern,
                            s.bytes.data(), s.stride, o, c.format);
}

// Rows [first, end) of every plane equal those of values `v` (output
// scaling full16), rows outside that range and every byte outside the rows
// untouched.
inline ::testing::AssertionResult matchesValues(const Case& c, const rawmodel::Values& v,
                                                bool full16, const Planes& p, std::int32_t first,
                                                std::int32_t end) {
  const std::int64_t written = c.width * pelBytesOf(c.format);
  for (std::size_t plane = 0; plane < p.images.size(); ++plane) {
    const pxltest::CanaryImage& image = *p.images[plane];
    if (auto outside = image.untouchedOutside(); !outside)
      return ::testing::AssertionFailure() << "plane " << plane << ": " << outside.message();
    for (std::int32_t r = 0; r < c.height; ++r) {
      const std::vector<std::uint8_t> got = image.rowBytes(r);
      if (r < first || r >= end) {
        for (std::int64_t i = 0; i < written; ++i)
          if (got[i] != image.canary())
            return ::testing::AssertionFailure()
                   << "plane " << plane << " row " << r << " (not asked for) written at " << i;
        continue;
      }
      const std::vector<std::uint8_t> want =
          rawmodel::outputRow(v, c.format, static_cast<int>(plane), r, full16);
      for (std::int64_t i = 0; i < written; ++i)
        if (got[i] != want[i])
          return ::testing::AssertionFailure()
                 << "plane " << plane << " row " << r << " byte " << i << ": got "
                 << int(got[i]) << ", model " << int(want[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

// The same against the model's values of the case.
inline ::testing::AssertionResult matchesModel(const Case& c, const Source& s, const Planes& p,
                                               std::int32_t first, std::int32_t end) {
  return matchesValues(c, modelValues(c, s), c.options.full16, p, first, end);
}

// One call of a case on random source bytes: the whole frame, or the band
// [first, first + count) through convertRows (count 0: convert). The call
// must return statusOk and write exactly the model's rows.
inline ::testing::AssertionResult runCase(const Case& c, std::int32_t first = 0,
                                          std::int32_t count = 0) {
  const Source s = randomSource(c);
  Planes p = planesFor(c);
  const pxlraw_Source src = sourceRecord(c, s);
  const pxlraw_Options opt = optionsRecord(c);
  const pxlraw_Output out = outputRecord(c, p);
  const pxlraw_Options* options = c.defaultOptions ? nullptr : &opt;
  const std::uint32_t status = count == 0 ? pxlraw_convert(&src, options, &out)
                                          : pxlraw_convertRows(&src, options, &out, first, count);
  if (status != PXL_STATUS_OK)
    return ::testing::AssertionFailure() << "status " << std::hex << status << " for "
                                         << c.describe();
  if (auto same = matchesModel(c, s, p, count == 0 ? 0 : first, count == 0 ? c.height : first + count);
      !same)
    return same << " for " << c.describe() << " rows " << first << " + " << count;
  return ::testing::AssertionSuccess();
}

}  // namespace rawtest
