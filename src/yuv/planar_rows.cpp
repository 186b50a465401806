#include "yuv/planar_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "yuv/block_converter.h"
#include "frame/compiler.h"
#include "yuv/pixel_counts.h"

// Where SSE2 is available (always on x86-64) the regular middle of each row
// runs in blocks of vector registers; the scalar loops that follow finish
// the row, and on other processors they convert all of it.

namespace pxl::yuv {

// Indices are 64-bit: a group index times its byte count may pass 2^31
// near the largest widths.
using Index = std::ptrdiff_t;

#if PXL_ARCH_X86_64
namespace {

PXL_ALWAYS_INLINE __m128i load16(const std::uint8_t* p) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Bytes 0 .. 7 or 8 .. 15 widened to eight 16-bit lanes.
PXL_ALWAYS_INLINE __m128i widenLow(__m128i bytes) noexcept {
  return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}
PXL_ALWAYS_INLINE __m128i widenHigh(__m128i bytes) noexcept {
  return _mm_unpackhi_epi8(bytes, _mm_setzero_si128());
}

// 48 bytes of sixteen 3-byte units split into the units' first, second and
// third bytes: four interleaving steps take byte 3i + c to byte i of
// register c.
struct Units {
  __m128i first, second, third;
};

// One step: the byte halves (0, 3), (1, 4), (2, 5) of a, b, c interleaved.
PXL_ALWAYS_INLINE void interleaveHalves(__m128i& a, __m128i& b, __m128i& c) noexcept {
  const __m128i na = _mm_unpacklo_epi8(a, _mm_unpackhi_epi64(b, b));
  const __m128i nb = _mm_unpacklo_epi8(_mm_unpackhi_epi64(a, a), c);
  const __m128i nc = _mm_unpacklo_epi8(b, _mm_unpackhi_epi64(c, c));
  a = na;
  b = nb;
  c = nc;
}

PXL_ALWAYS_INLINE Units splitUnits(const std::uint8_t* p) noexcept {
  __m128i a = load16(p), b = load16(p + 16), c = load16(p + 32);
  interleaveHalves(a, b, c);
  interleaveHalves(a, b, c);
  interleaveHalves(a, b, c);
  interleaveHalves(a, b, c);
  return {a, b, c};
}

// Four UYYVYY groups' chroma (32-bit lanes u + (v << 16)) blended toward
// the next four groups' chroma, with their 16 lumas: pixels offset ..
// offset + 15 of a step.
template <typename Put>
PXL_ALWAYS_INLINE void blendFour(const Put& put, std::ptrdiff_t offset, __m128i own,
                                             __m128i next, __m128i lumas) noexcept {
  const __m128i both = _mm_add_epi16(own, next);
  const __m128i first = _mm_add_epi16(both, _mm_add_epi16(own, own));     // 3:1
  const __m128i second = _mm_add_epi16(both, both);                      // 2:2
  const __m128i third = _mm_add_epi16(both, _mm_add_epi16(next, next));  // 1:3
  // Transposed: each group's four pixels side by side.
  const __m128i a = _mm_unpacklo_epi32(own, first), b = _mm_unpacklo_epi32(second, third);
  const __m128i c = _mm_unpackhi_epi32(own, first), d = _mm_unpackhi_epi32(second, third);
  put(offset, widenLow(lumas), _mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
  put(offset + 8, widenHigh(lumas), _mm_unpacklo_epi64(c, d), _mm_unpackhi_epi64(c, d));
}

// Bytes an eight-group UYYVYY step reads: its 48 and the U and V of the
// group after it, at 48 and 51.
constexpr std::ptrdiff_t kEightGroupsBytes = 52;

// Eight blended UYYVYY groups from `group` on: pixels 0 .. 31 of a step.
// The blend of the eighth group puts the next group's U and V within the
// row.
template <typename Put>
PXL_ALWAYS_INLINE void eightGroups(const std::uint8_t* group,
                                               const Put& put) noexcept {
  const Units units = splitUnits(group);        // U or V, then two lumas
  const __m128i own0 = widenLow(units.first);   // groups 0 .. 3
  const __m128i own1 = widenHigh(units.first);  // 4 .. 7
  const __m128i after = _mm_cvtsi32_si128(group[48] | group[51] << 16);
  const __m128i next0 = _mm_or_si128(_mm_srli_si128(own0, 4), _mm_slli_si128(own1, 12));
  const __m128i next1 = _mm_or_si128(_mm_srli_si128(own1, 4), _mm_slli_si128(after, 12));
  blendFour(put, 0, own0, next0, _mm_unpacklo_epi8(units.second, units.third));
  blendFour(put, 16, own1, next1, _mm_unpackhi_epi8(units.second, units.third));
}

}  // namespace
#endif

void uyvyRowToPlanes(const std::uint8_t* s, std::int32_t width,
                     const PixelConverter& converter, PlaneRows out) noexcept {
  const Index pixels = uyvyPixels(width);
  if (pixels == 0) return;
  const PixelConverter px = converter;  // a local: plane stores cannot alias it
  const ColourMatrix& m = px.matrix();
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;

  // Group 0's V lies at byte 2, outside a row of width 2.
  const std::int32_t firstV = width >= 3 ? s[2] : 128;
  px.store(r, g, b, 0, s[1], s[0], firstV, m.single);

  // Interpolated pairs run while the group after next starts within the row.
  const Index pairs = width >= 9 ? (Index{width} - 5) / 4 : 0;
  Index k = 0;
#if PXL_ARCH_X86_64
  // Step j: pairs 4j .. 4j + 3, pixels 8j + 1 .. 8j + 8, pair then single.
  // It reads bytes 16j .. 16j + 19; pair 4j + 3 < pairs puts byte 16j + 20
  // within the row.
  const BlockConverter block(px, {&m.pair, &m.single, &m.pair, &m.single});
  const __m128i lowBytes = _mm_set1_epi16(0x00ff);
  k = pairs / 4 * 4;
  block.convert<8>(pairs / 4, 1, out, [&](Index step, const auto& put) {
    const std::uint8_t* group = s + 16 * step;
    const __m128i chroma = _mm_and_si128(load16(group), lowBytes);    // groups 4j .. 4j + 3
    const __m128i next = _mm_and_si128(load16(group + 4), lowBytes);  // 4j + 1 .. 4j + 4
    const __m128i sums = _mm_add_epi16(chroma, next);
    put(0, _mm_srli_epi16(load16(group + 2), 8), _mm_unpacklo_epi32(sums, next),
        _mm_unpackhi_epi32(sums, next));
  });
#endif
  for (; k < pairs; ++k) {
    const std::uint8_t* group = s + 4 * k;
    const std::int32_t nextU = group[4];
    const std::int32_t nextV = group[6];
    px.store(r, g, b, 2 * k + 1, group[3], group[0] + nextU, group[2] + nextV, m.pair);
    px.store(r, g, b, 2 * k + 2, group[5], nextU, nextV, m.single);
  }

  // At most three pixels remain. Both read bytes 2n - 2 and 2n: U and V of
  // its own group for odd n, its own U and the previous V for even n.
  for (Index n = 2 * pairs + 1; n < pixels; ++n) {
    const std::int32_t before = s[2 * n - 2];
    const std::int32_t at = s[2 * n];
    const bool odd = (n & 1) != 0;
    px.store(r, g, b, n, s[2 * n + 1], odd ? before : at, odd ? at : before, m.single);
  }
}

void uyyvyyRowToPlanes(const std::uint8_t* s, std::int32_t width,
                       const PixelConverter& converter, PlaneRows out) noexcept {
  const Index groups = width / 6;
  if (groups == 0) return;
  const PixelConverter px = converter;
  const ColourMatrix& m = px.matrix();
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;

  // Every group but the last blends toward the next; the last does too when
  // the row holds the next group's U and V (width mod 6 >= 4).
  const Index blended = groups - 1 + (width % 6 >= 4 ? 1 : 0);
  Index k = 0;
#if PXL_ARCH_X86_64
  // Step j: blended groups 8j .. 8j + 7, pixels 32j .. 32j + 31.
  const Index steps = blended / 8;
  k = 8 * steps;
  const BlockConverter block(px, {&m.single, &m.quad, &m.quad, &m.quad});
  block.convert<32>(steps, 0, out, [&](Index step, const auto& put) {
    eightGroups(s + 48 * step, put);
  });
  // In a row with at least one step the last 1 to 7 blended groups run as
  // one more step on a copy of the bytes they read, zeros past the row;
  // only their pixels are kept. Narrower rows stay scalar.
  if (steps > 0 && k < blended) {
    alignas(16) std::uint8_t copy[kEightGroupsBytes] = {};
    std::memcpy(copy, s + 6 * k,
                static_cast<std::size_t>(std::min<Index>(width - 6 * k, kEightGroupsBytes)));
    alignas(16) std::uint8_t rows[3][32];
    block.convert<32>(1, 0, PlaneRows{rows[0], rows[1], rows[2]},
                      [&](Index, const auto& put) { eightGroups(copy, put); });
    const auto kept = static_cast<std::size_t>(4 * (blended - k));
    std::memcpy(r + 4 * k, rows[0], kept);
    std::memcpy(g + 4 * k, rows[1], kept);
    std::memcpy(b + 4 * k, rows[2], kept);
    k = blended;
  }
#endif
  for (; k < blended; ++k) {
    const std::uint8_t* group = s + 6 * k;
    const std::int32_t u = group[0];
    const std::int32_t v = group[3];
    const std::int32_t nextU = group[6];
    const std::int32_t nextV = group[9];
    const Index n = 4 * k;
    px.store(r, g, b, n, group[1], u, v, m.single);
    px.store(r, g, b, n + 1, group[2], 3 * u + nextU, 3 * v + nextV, m.quad);
    px.store(r, g, b, n + 2, group[4], 2 * (u + nextU), 2 * (v + nextV), m.quad);
    px.store(r, g, b, n + 3, group[5], u + 3 * nextU, v + 3 * nextV, m.quad);
  }
  if (blended < groups) {
    const std::uint8_t* group = s + 6 * blended;
    const std::int32_t u = group[0];
    const std::int32_t v = group[3];
    const Index n = 4 * blended;
    px.store(r, g, b, n, group[1], u, v, m.single);
    px.store(r, g, b, n + 1, group[2], u, v, m.single);
    px.store(r, g, b, n + 2, group[4], u, v, m.single);
    px.store(r, g, b, n + 3, group[5], u, v, m.single);
  }
}

void uyvRowToPlanes(const std::uint8_t* s, std::int32_t width,
                    const PixelConverter& converter, PlaneRows out) noexcept {
  const Index pixels = threeBytePixels(width);
  const PixelConverter px = converter;
  const ColourMatrix& m = px.matrix();
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;
  Index i = 0;
#if PXL_ARCH_X86_64
  i = pixels / 16 * 16;
  const BlockConverter block(px, {&m.single, &m.single, &m.single, &m.single});
  block.convert<16>(pixels / 16, 0, out, [&](Index step, const auto& put) {
    const Units units = splitUnits(s + 48 * step);  // U, Y, V
    // U and V side by side: 16-bit pairs (u, v), one 32-bit lane a pixel.
    const __m128i chroma0 = _mm_unpacklo_epi8(units.first, units.third);
    const __m128i chroma1 = _mm_unpackhi_epi8(units.first, units.third);
    put(0, widenLow(units.second), widenLow(chroma0), widenHigh(chroma0));
    put(8, widenHigh(units.second), widenLow(chroma1), widenHigh(chroma1));
  });
#endif
  for (; i < pixels; ++i)
    px.store(r, g, b, i, s[3 * i + 1], s[3 * i], s[3 * i + 2], m.single);
}

void splitRGB24Row(const std::uint8_t* s, std::int32_t width, PlaneRows out) noexcept {
  const Index pixels = threeBytePixels(width);
  std::uint8_t* const r = out.red;
  std::uint8_t* const g = out.green;
  std::uint8_t* const b = out.blue;
  Index i = 0;
#if PXL_ARCH_X86_64
  for (; i + 16 <= pixels; i += 16) {
    const Units units = splitUnits(s + 3 * i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r + i), units.first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(g + i), units.second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), units.third);
  }
#endif
  for (; i < pixels; ++i) {
    r[i] = s[3 * i];
    g[i] = s[3 * i + 1];
    b[i] = s[3 * i + 2];
  }
}

}  // namespace pxl::yuv
