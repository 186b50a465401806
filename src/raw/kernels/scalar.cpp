// The plain scalar row kernels: the reference every SIMD variant is tested
// against, and the kernels of the portable path. Written straight from the
// rules of kernels.h, one sample at a time, for every width from 1.
#include <cstdint>

#include "raw/kernels/kernels.h"

namespace pxl::raw::kernels {

namespace {

using U16 = std::uint16_t;

constexpr U16 mean(std::uint32_t a, std::uint32_t b) noexcept {
  return static_cast<U16>((a + b + 1) >> 1);
}

// ---- Unpackers ----

void unpack8(const std::uint8_t* src, std::int32_t width, std::uint32_t, U16* out) {
  for (std::int32_t i = 0; i < width; ++i) out[i] = src[i];
}

std::uint32_t word16(const std::uint8_t* p) noexcept {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

void unpack16LE(const std::uint8_t* src, std::int32_t width, std::uint32_t bits, U16* out) {
  const std::uint32_t mask = (1u << bits) - 1u;
  for (std::int32_t i = 0; i < width; ++i)
    out[i] = static_cast<U16>(word16(src + 2 * static_cast<std::int64_t>(i)) & mask);
}

void unpack16LEMsb(const std::uint8_t* src, std::int32_t width, std::uint32_t bits, U16* out) {
  const std::uint32_t shift = 16u - bits;
  for (std::int32_t i = 0; i < width; ++i)
    out[i] = static_cast<U16>(word16(src + 2 * static_cast<std::int64_t>(i)) >> shift);
}

// A group of `bytes` bytes read as one little-endian number (at most 8).
std::uint64_t groupBits(const std::uint8_t* p, int bytes) noexcept {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

// CSI-2: the `count` high bytes of a group first, then the low bits of
// sample 0, 1, ... as one little-endian field of count * (bits - 8) bits.
template <int Bits, int Count>
void unpackCsi2(const std::uint8_t* src, std::int32_t width, std::uint32_t, U16* out) {
  constexpr int kLowBits = Bits - 8;
  constexpr int kBytes = Count * Bits / 8;
  for (std::int32_t g = 0; g < width; g += Count) {
    const std::uint8_t* p = src + static_cast<std::int64_t>(g) / Count * kBytes;
    const std::uint64_t low = groupBits(p + Count, kBytes - Count);
    for (int k = 0; k < Count; ++k)
      out[g + k] = static_cast<U16>((static_cast<std::uint32_t>(p[k]) << kLowBits) |
                                    ((low >> (k * kLowBits)) & ((1u << kLowBits) - 1u)));
  }
}

// PFNC: sample k is bits k * Bits to k * Bits + Bits - 1 of the row read as
// one little-endian number; a group of Count samples fills whole bytes.
template <int Bits, int Count>
void unpackPfnc(const std::uint8_t* src, std::int32_t width, std::uint32_t, U16* out) {
  constexpr int kBytes = Count * Bits / 8;
  for (std::int32_t g = 0; g < width; g += Count) {
    const std::uint64_t v = groupBits(src + static_cast<std::int64_t>(g) / Count * kBytes, kBytes);
    for (int k = 0; k < Count; ++k)
      out[g + k] = static_cast<U16>((v >> (k * Bits)) & ((1u << Bits) - 1u));
  }
}

// Sample 0 bits 11-4 in byte 0, sample 1 bits 11-4 in byte 2, the low
// nibbles in byte 1 (sample 0 in its low nibble).
void unpackGige12(const std::uint8_t* src, std::int32_t width, std::uint32_t, U16* out) {
  for (std::int32_t g = 0; g < width; g += 2) {
    const std::uint8_t* p = src + static_cast<std::int64_t>(g) / 2 * 3;
    out[g] = static_cast<U16>((static_cast<std::uint32_t>(p[0]) << 4) | (p[1] & 0x0Fu));
    out[g + 1] = static_cast<U16>((static_cast<std::uint32_t>(p[2]) << 4) | (p[1] >> 4));
  }
}

// ---- Levels ----

void balance(const U16* in, U16* out, std::int32_t width, const RowLevels& levels) {
  for (std::int32_t c = 0; c < width; ++c) {
    const std::uint32_t v = in[c];
    const std::uint32_t black = levels.black[c & 1];
    const std::uint32_t b = v > black ? v - black : 0u;
    const std::uint32_t g = (b * levels.gain[c & 1] + 2048u) >> 12;
    out[c] = static_cast<U16>(g < levels.white ? g : levels.white);
  }
}

// ---- Demosaic ----

void horizontalPass(const U16* s, std::int32_t w, U16* even, U16* odd) {
  if (w == 1) {
    even[0] = s[0];
    odd[0] = s[0];
    return;
  }
  for (std::int32_t c = 0; c < w; ++c) {
    const bool evenColumn = (c & 1) == 0;
    U16 gap;
    if (c == 0)
      gap = s[1];
    else if (c == w - 1)
      gap = s[c - 1];
    else
      gap = mean(s[c - 1], s[c + 1]);
    (evenColumn ? even : odd)[c] = s[c];
    (evenColumn ? odd : even)[c] = gap;
  }
}

void meanRows(const U16* a, const U16* b, U16* out, std::int32_t width) {
  for (std::int32_t i = 0; i < width; ++i) out[i] = mean(a[i], b[i]);
}

void blendRows(const U16* outerA, const U16* outerB, const U16* middle, U16* out,
               std::int32_t width) {
  for (std::int32_t i = 0; i < width; ++i) out[i] = mean(middle[i], mean(outerA[i], outerB[i]));
}

void greyRow(const U16* r, const U16* g, const U16* b, U16* out, std::int32_t width,
             const GreyWeights& w) {
  for (std::int32_t i = 0; i < width; ++i) {
    const std::uint32_t y = (w.red * r[i] + w.green * g[i] + w.blue * b[i]) >> 8;
    out[i] = static_cast<U16>(y < w.white ? y : w.white);
  }
}

// ---- Stores ----

std::uint8_t value8(std::uint32_t y, const OutputScale& s) noexcept {
  return static_cast<std::uint8_t>((y * 510u + s.white) / (2u * s.white));
}

U16 value16(std::uint32_t y, const OutputScale& s) noexcept {
  if (s.full16 == 0) return static_cast<U16>(y);
  const std::uint64_t w = s.white;
  return static_cast<U16>((y * std::uint64_t{131070} + w) / (2 * w));
}

void storePlane16(const U16* in, U16* out, std::int32_t width, const OutputScale& s) {
  for (std::int32_t i = 0; i < width; ++i) out[i] = value16(in[i], s);
}

void storePlane8(const U16* in, std::uint8_t* out, std::int32_t width, const OutputScale& s) {
  for (std::int32_t i = 0; i < width; ++i) out[i] = value8(in[i], s);
}

void storeRGB48(const U16* r, const U16* g, const U16* b, U16* out, std::int32_t width,
                const OutputScale& s) {
  for (std::int32_t i = 0; i < width; ++i) {
    U16* p = out + 3 * static_cast<std::int64_t>(i);
    p[0] = value16(r[i], s);
    p[1] = value16(g[i], s);
    p[2] = value16(b[i], s);
  }
}

// Pels of Size bytes: the first colour at byte First, green at 1, the third
// at 2 - First; a fourth byte is alpha 255.
template <int Size, int First>
void storePels8(const U16* r, const U16* g, const U16* b, std::uint8_t* out, std::int32_t width,
                const OutputScale& s) {
  for (std::int32_t i = 0; i < width; ++i) {
    std::uint8_t* p = out + Size * static_cast<std::int64_t>(i);
    p[First] = value8(r[i], s);
    p[1] = value8(g[i], s);
    p[2 - First] = value8(b[i], s);
    if constexpr (Size == 4) p[3] = 255;
  }
}

// The interior row's three colours, then the stores of StorePels8 with the
// own colour as red.
template <int Size, int First>
void interiorPels8(const InteriorRows& rows, std::uint8_t* out, std::int32_t width,
                   const OutputScale& s) {
  for (std::int32_t i = 0; i < width; ++i) {
    const U16 missing = mean(rows.ownAbove[i], rows.ownBelow[i]);
    const U16 green = mean(rows.green[i], mean(rows.greenAbove[i], rows.greenBelow[i]));
    std::uint8_t* p = out + Size * static_cast<std::int64_t>(i);
    p[First] = value8(rows.own[i], s);
    p[1] = value8(green, s);
    p[2 - First] = value8(missing, s);
    if constexpr (Size == 4) p[3] = 255;
  }
}

void interiorPlanes16(const InteriorRows& rows, U16* ownOut, U16* missingOut, U16* greenOut,
                      std::int32_t width) {
  for (std::int32_t i = 0; i < width; ++i) {
    ownOut[i] = rows.own[i];
    missingOut[i] = mean(rows.ownAbove[i], rows.ownBelow[i]);
    greenOut[i] = mean(rows.green[i], mean(rows.greenAbove[i], rows.greenBelow[i]));
  }
}

}  // namespace

extern const KernelTable scalarKernels = {
    {
        &unpack8,
        &unpack16LE,
        &unpack16LEMsb,
        &unpackCsi2<10, 4>,
        &unpackCsi2<12, 2>,
        &unpackCsi2<14, 4>,
        &unpackPfnc<10, 4>,
        &unpackPfnc<12, 2>,
        &unpackPfnc<14, 4>,
        &unpackGige12,
    },
    &balance,
    &horizontalPass,
    &meanRows,
    &blendRows,
    &greyRow,
    &storePlane16,
    &storePlane8,
    &storeRGB48,
    &storePels8<3, 0>,
    &storePels8<3, 2>,
    &storePels8<4, 0>,
    &storePels8<4, 2>,
    {&interiorPels8<3, 0>, &interiorPels8<3, 2>, &interiorPels8<4, 0>, &interiorPels8<4, 2>},
    &interiorPlanes16,
    &gradientRowScalar,
    &matrixRowScalar,
    &curveRowScalar,
};

}  // namespace pxl::raw::kernels
