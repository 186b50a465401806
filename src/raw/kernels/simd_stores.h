// The SIMD output stores of the raw kernels, written once over an
// operation set O (frame/simd) and a tail (simd_tail.h): 16-bit planes and
// RGB48 in native scale or with the per-call full-scale mapping, and the
// 8-bit planes and interleaved pels with the per-call 8-bit mapping.
//
// The 8-bit mapping of y in 0 .. W without a division. With
// 255 y = q W + r (0 <= r < W), floor((510 y + W) / (2 W)) is q + 1 when
// 2 r >= W, else q, which is floor((255 y + h) / W) with h = floor(W / 2)
// (r + h >= W exactly when r >= ceil(W / 2)). An estimate
//   e = floor((y << P) * A / 2^16) >> J,   A = floor(255 * 2^k / W),
//   k = 16 - P + J, 2^k >= 2 W,
// is at most 255 y / W and more than 255 y / W - y / 2^k - 1 >= 255 y / W
// - 3 / 2, while the mapping f is at most 255 y / W + 1 / 2: so e is f or
// f - 1, so d = 255 y + h - e W lies in 0 .. 2 W - 1 and f = e + 1 where
// d >= W, else e. For W up to 32768, d fits 16 bits and is computed from
// the low halves of the products alone (Narrow); above, the comparison is
// of 32-bit values below 2^24. P = 8 for W < 256 (y << 8 fits 16 bits),
// else 0; J the least that keeps A below 2^16 (0 or 1). W = 255 is the
// identity.
//
// Internal linkage, like the operation sets.
#pragma once

#include <cstdint>

#include "frame/compiler.h"
#include "raw/kernels/kernels.h"
#include "raw/kernels/simd_tail.h"

namespace pxl::raw::kernels {
namespace {

// The constants of the 8-bit mapping for white level W (1 .. 65535).
struct Map8Constants {
  int p;
  int j;
  std::uint32_t a;
  std::uint32_t half;
};

constexpr Map8Constants map8Constants(std::uint32_t white) noexcept {
  Map8Constants c{white < 256 ? 8 : 0, 0, 0, white / 2};
  for (;; ++c.j) {
    const int k = 16 - c.p + c.j;
    const std::uint64_t a = (std::uint64_t{255} << k) / white;
    if ((std::uint64_t{1} << k) >= 2u * std::uint64_t{white} && a <= 0xFFFFu) {
      c.a = static_cast<std::uint32_t>(a);
      return c;
    }
  }
}

template <typename O>
struct Map8 {
  using V = typename O::V;
  typename O::Count p, j;
  V a, white, half, half32, one;

  explicit Map8(std::uint32_t w) noexcept {
    const Map8Constants c = map8Constants(w);
    p = O::count(c.p);
    j = O::count(c.j);
    a = O::set16(static_cast<int>(c.a));
    white = O::set16(static_cast<int>(w));
    half = O::set16(static_cast<int>(c.half));
    half32 = O::set32(static_cast<std::int32_t>(c.half));
    one = O::set16(1);
  }

  // The estimate e; Shifted unless P = J = 0.
  template <bool Shifted>
  PXL_ALWAYS_INLINE V estimate(V y) const noexcept {
    if constexpr (Shifted) return O::srl16(O::mulhiU16(O::sll16(y, p), a), j);
    else return O::mulhiU16(y, a);
  }

  // The mapping of 8 * O::kLanes values y <= W, as 16-bit values; Narrow
  // for W <= 32768 only.
  template <bool Narrow, bool Shifted>
  PXL_ALWAYS_INLINE V map(V y) const noexcept {
    const V e = estimate<Shifted>(y);
    if constexpr (Narrow) {
      const V d = O::sub16(O::add16(O::sub16(O::template slli16<8>(y), y), half),
                           O::mullo16(e, white));
      // -1 where W -sat d is 0, that is d >= W.
      return O::sub16(e, O::cmpeq16(O::subsU16(white, d), O::zero()));
    } else {
      const V e1 = O::add16(e, one);
      const V productLo = O::mullo16(e1, white), productHi = O::mulhiU16(e1, white);
      const V yLo = O::unpackLo16(y, O::zero()), yHi = O::unpackHi16(y, O::zero());
      // 255 y + h - (e + 1) W, negative where the estimate was f.
      const V dLo = O::sub32(O::add32(O::sub32(O::template slli32<8>(yLo), yLo), half32),
                             O::unpackLo16(productLo, productHi));
      const V dHi = O::sub32(O::add32(O::sub32(O::template slli32<8>(yHi), yHi), half32),
                             O::unpackHi16(productLo, productHi));
      return O::add16(e1, O::template packsShifted32<31>(dLo, dHi));
    }
  }
};

// The forms of the 8-bit mapping a row takes, by W: the identity (255);
// below 256, P = 8 and a 16-bit d (Small); up to 32768, P = J = 0 and a
// 16-bit d (Narrow); above, J = 1 and a 32-bit comparison (Wide).
enum class Map8Form { Identity, Small, Narrow, Wide };
inline Map8Form map8FormOf(std::uint32_t white) noexcept {
  if (white == 255) return Map8Form::Identity;
  if (white < 256) return Map8Form::Small;
  return white <= 32768 ? Map8Form::Narrow : Map8Form::Wide;
}

// The 16-bit full-scale mapping of y in 0 .. W without a division, in the
// same way: floor((131070 y + W) / (2 W)) = floor((65535 y + h) / W). With
// 65535 = D W + R (0 <= R < W) that is D y + t, t = floor((R y + h) / W).
// The estimate e = floor(y A / 2^16), A = floor(R 2^16 / W) < 2^16, is at
// most R y / W and more than R y / W - 2, while t is at most R y / W + 1/2:
// so t is e, e + 1 or e + 2, and d = R y + h - e W (below 3 W, 32-bit) tells
// which. D y + t is at most 65535, so its 16-bit sum is exact.
template <typename O>
struct Map16 {
  using V = typename O::V;
  V d, r, a, white, half32, white32, twoWhite32, two;

  explicit Map16(std::uint32_t w) noexcept {
    const std::uint32_t remainder = 65535u % w;
    d = O::set16(static_cast<int>(65535u / w));
    r = O::set16(static_cast<int>(remainder));
    a = O::set16(static_cast<int>((std::uint64_t{remainder} << 16) / w));
    white = O::set16(static_cast<int>(w));
    half32 = O::set32(static_cast<std::int32_t>(w / 2));
    white32 = O::set32(static_cast<std::int32_t>(w));
    twoWhite32 = O::set32(static_cast<std::int32_t>(2 * w));
    two = O::set16(2);
  }

  // The 32-bit products of unsigned 16-bit elements (Lo: elements 0 .. 3
  // of each lane, Hi: 4 .. 7).
  PXL_ALWAYS_INLINE static void products(V x, V y, V& lo, V& hi) noexcept {
    const V l = O::mullo16(x, y), h = O::mulhiU16(x, y);
    lo = O::unpackLo16(l, h);
    hi = O::unpackHi16(l, h);
  }
  // -1 in each 32-bit element where x < bound, else 0 (both below 2^31 in
  // magnitude), packed to 16 bits.
  PXL_ALWAYS_INLINE static V below(V xLo, V xHi, V bound) noexcept {
    return O::template packsShifted32<31>(O::sub32(xLo, bound), O::sub32(xHi, bound));
  }

  PXL_ALWAYS_INLINE V operator()(V y) const noexcept {
    const V e = O::mulhiU16(y, a);
    V ryLo, ryHi, ewLo, ewHi;
    products(y, r, ryLo, ryHi);
    products(e, white, ewLo, ewHi);
    const V dLo = O::sub32(O::add32(ryLo, half32), ewLo);
    const V dHi = O::sub32(O::add32(ryHi, half32), ewHi);
    // t = e + 2 less one for d < 2 W and one more for d < W.
    const V t = O::add16(O::add16(O::add16(e, two), below(dLo, dHi, twoWhite32)),
                         below(dLo, dHi, white32));
    return O::add16(O::mullo16(d, y), t);
  }
};

template <typename O, typename Tail>
struct SimdStores {
  using V = typename O::V;
  static constexpr std::int32_t kWords = 8 * O::kLanes;
  static constexpr std::int32_t kBytes = 16 * O::kLanes;

  // 16 * O::kLanes values from p as bytes in order: two vectors whose
  // lanes interleave (lane k of the first holds values 16k .. 16k + 7, of
  // the second 16k + 8 .. 16k + 15), so the pack of the two is in order.
  PXL_ALWAYS_INLINE static void load2(const std::uint16_t* p, V& y0, V& y1) {
    y0 = O::load(bytesOf(p), 32);
    y1 = O::load(bytesOf(p + 8), 32);
  }
  template <Map8Form Form>
  PXL_ALWAYS_INLINE static V bytes8(const std::uint16_t* p, const Map8<O>& map) {
    V y0, y1;
    load2(p, y0, y1);
    return bytes8<Form>(y0, y1, map);
  }
  // The two vectors of load2 as bytes.
  template <Map8Form Form>
  PXL_ALWAYS_INLINE static V bytes8(V y0, V y1, const Map8<O>& map) {
    if constexpr (Form == Map8Form::Identity) return O::packus16(y0, y1);
    else {
      constexpr bool kNarrow = Form != Map8Form::Wide, kShifted = Form != Map8Form::Narrow;
      return O::packus16(map.template map<kNarrow, kShifted>(y0),
                         map.template map<kNarrow, kShifted>(y1));
    }
  }

  template <Map8Form Form>
  static std::int32_t plane8(const std::uint16_t* in, std::uint8_t* out, std::int32_t width,
                             const Map8<O>& map) {
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kBytes <= width; i += kBytes)
      O::store16(out + i, 16, bytes8<Form>(in + i, map));
    return i;
  }
  static void storePlane8(const std::uint16_t* in, std::uint8_t* out, std::int32_t width,
                          const OutputScale& scale) {
    const Map8<O> map(scale.white);
    std::int32_t i;
    switch (map8FormOf(scale.white)) {
      case Map8Form::Identity: i = plane8<Map8Form::Identity>(in, out, width, map); break;
      case Map8Form::Small: i = plane8<Map8Form::Small>(in, out, width, map); break;
      case Map8Form::Narrow: i = plane8<Map8Form::Narrow>(in, out, width, map); break;
      default: i = plane8<Map8Form::Wide>(in, out, width, map); break;
    }
    Tail::storePlane8(in + i, out + i, width - i, scale);
  }

  template <int Size, int First, Map8Form Form>
  static std::int32_t pels8(const std::uint16_t* r, const std::uint16_t* g,
                            const std::uint16_t* b, std::uint8_t* out, std::int32_t width,
                            const Map8<O>& map) {
    const std::uint16_t* first = First == 0 ? r : b;
    const std::uint16_t* third = First == 0 ? b : r;
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kBytes <= width; i += kBytes) {
      const V x = bytes8<Form>(first + i, map), y = bytes8<Form>(g + i, map),
              z = bytes8<Form>(third + i, map);
      if constexpr (Size == 3) O::storeInterleaved3(out + 3 * static_cast<std::int64_t>(i), x, y, z);
      else O::storeInterleaved4(out + 4 * static_cast<std::int64_t>(i), x, y, z, O::set8(255));
    }
    return i;
  }
  template <int Size, int First>
  static void storePels8(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                         std::uint8_t* out, std::int32_t width, const OutputScale& scale) {
    const Map8<O> map(scale.white);
    std::int32_t i;
    switch (map8FormOf(scale.white)) {
      case Map8Form::Identity: i = pels8<Size, First, Map8Form::Identity>(r, g, b, out, width, map); break;
      case Map8Form::Small: i = pels8<Size, First, Map8Form::Small>(r, g, b, out, width, map); break;
      case Map8Form::Narrow: i = pels8<Size, First, Map8Form::Narrow>(r, g, b, out, width, map); break;
      default: i = pels8<Size, First, Map8Form::Wide>(r, g, b, out, width, map); break;
    }
    Tail::template storePels8<Size, First>(r + i, g + i, b + i,
                                           out + Size * static_cast<std::int64_t>(i), width - i,
                                           scale);
  }

  // The interior row's colours of 16 * O::kLanes pels from column i, as
  // bytes: the own colour, the blended green and the missing colour.
  template <Map8Form Form>
  PXL_ALWAYS_INLINE static void interiorBytes(const InteriorRows& rows, std::int32_t i,
                                              const Map8<O>& map, V& first, V& second, V& third) {
    V a0, a1, b0, b1, c0, c1;
    load2(rows.own + i, a0, a1);
    first = bytes8<Form>(a0, a1, map);
    load2(rows.ownAbove + i, a0, a1);
    load2(rows.ownBelow + i, b0, b1);
    third = bytes8<Form>(O::avgU16(a0, b0), O::avgU16(a1, b1), map);
    load2(rows.greenAbove + i, a0, a1);
    load2(rows.greenBelow + i, b0, b1);
    load2(rows.green + i, c0, c1);
    second = bytes8<Form>(O::avgU16(c0, O::avgU16(a0, b0)), O::avgU16(c1, O::avgU16(a1, b1)), map);
  }
  template <int Size, int First, Map8Form Form>
  static std::int32_t interior8(const InteriorRows& rows, std::uint8_t* out, std::int32_t width,
                                const Map8<O>& map) {
    std::int32_t i = 0;
    PXL_UNROLL(2)
    for (; i + kBytes <= width; i += kBytes) {
      V own, green, missing;
      interiorBytes<Form>(rows, i, map, own, green, missing);
      const V x = First == 0 ? own : missing, z = First == 0 ? missing : own;
      if constexpr (Size == 3) O::storeInterleaved3(out + 3 * static_cast<std::int64_t>(i), x, green, z);
      else O::storeInterleaved4(out + 4 * static_cast<std::int64_t>(i), x, green, z, O::set8(255));
    }
    return i;
  }
  template <int Size, int First>
  static void interiorPels8(const InteriorRows& rows, std::uint8_t* out, std::int32_t width,
                            const OutputScale& scale) {
    const Map8<O> map(scale.white);
    std::int32_t i;
    switch (map8FormOf(scale.white)) {
      case Map8Form::Identity: i = interior8<Size, First, Map8Form::Identity>(rows, out, width, map); break;
      case Map8Form::Small: i = interior8<Size, First, Map8Form::Small>(rows, out, width, map); break;
      case Map8Form::Narrow: i = interior8<Size, First, Map8Form::Narrow>(rows, out, width, map); break;
      default: i = interior8<Size, First, Map8Form::Wide>(rows, out, width, map); break;
    }
    Tail::template interiorPels8<Size, First>(interiorFrom(rows, i),
                                              out + Size * static_cast<std::int64_t>(i), width - i,
                                              scale);
  }

  // One output plane of an interior row: value(i) for i < width, the
  // columns before the first 16-byte boundary of out and after the last
  // whole vector by plain stores, the rest by streaming stores.
  template <typename Value, typename VectorValue>
  PXL_ALWAYS_INLINE static void streamPlane(std::uint16_t* out, std::int32_t width, Value value,
                                            VectorValue vectorValue) {
    const auto misaligned = static_cast<std::int32_t>((reinterpret_cast<std::uintptr_t>(out) & 15u) / 2);
    std::int32_t i = misaligned == 0 ? 0 : 8 - misaligned;
    if (i > width) i = width;
    for (std::int32_t c = 0; c < i; ++c) out[c] = value(c);
    PXL_UNROLL(2)
    for (; i + kWords <= width; i += kWords) O::stream16(bytesOf(out + i), 16, vectorValue(i));
    for (; i < width; ++i) out[i] = value(i);
  }
  static void streamInteriorPlanes16(const InteriorRows& rows, std::uint16_t* ownOut,
                                     std::uint16_t* missingOut, std::uint16_t* greenOut,
                                     std::int32_t width) {
    const auto mean = [](std::uint32_t a, std::uint32_t b) {
      return static_cast<std::uint16_t>((a + b + 1) >> 1);
    };
    const auto load = [](const std::uint16_t* p) { return O::load(bytesOf(p), 16); };
    streamPlane(
        ownOut, width, [&](std::int32_t i) { return rows.own[i]; },
        [&](std::int32_t i) { return load(rows.own + i); });
    streamPlane(
        missingOut, width, [&](std::int32_t i) { return mean(rows.ownAbove[i], rows.ownBelow[i]); },
        [&](std::int32_t i) { return O::avgU16(load(rows.ownAbove + i), load(rows.ownBelow + i)); });
    streamPlane(
        greenOut, width,
        [&](std::int32_t i) {
          return mean(rows.green[i], mean(rows.greenAbove[i], rows.greenBelow[i]));
        },
        [&](std::int32_t i) {
          return O::avgU16(load(rows.green + i),
                           O::avgU16(load(rows.greenAbove + i), load(rows.greenBelow + i)));
        });
  }

  static void storePlane16(const std::uint16_t* in, std::uint16_t* out, std::int32_t width,
                           const OutputScale& scale) {
    std::int32_t i = 0;
    if (scale.full16 == 0) {
      PXL_UNROLL(2)
      for (; i + kWords <= width; i += kWords)
        O::store16(bytesOf(out + i), 16, O::load(bytesOf(in + i), 16));
    } else {
      const Map16<O> map(scale.white);
      PXL_UNROLL(2)
      for (; i + kWords <= width; i += kWords)
        O::store16(bytesOf(out + i), 16, map(O::load(bytesOf(in + i), 16)));
    }
    Tail::storePlane16(in + i, out + i, width - i, scale);
  }

  static void storeRGB48(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                         std::uint16_t* out, std::int32_t width, const OutputScale& scale) {
    std::int32_t i = 0;
    if (scale.full16 == 0) {
      PXL_UNROLL(2)
      for (; i + kWords <= width; i += kWords)
        O::storeInterleaved3x16(bytesOf(out + 3 * static_cast<std::int64_t>(i)),
                                O::load(bytesOf(r + i), 16), O::load(bytesOf(g + i), 16),
                                O::load(bytesOf(b + i), 16));
    } else {
      const Map16<O> map(scale.white);
      PXL_UNROLL(2)
      for (; i + kWords <= width; i += kWords)
        O::storeInterleaved3x16(bytesOf(out + 3 * static_cast<std::int64_t>(i)),
                                map(O::load(bytesOf(r + i), 16)), map(O::load(bytesOf(g + i), 16)),
                                map(O::load(bytesOf(b + i), 16)));
    }
    Tail::storeRGB48(r + i, g + i, b + i, out + 3 * static_cast<std::int64_t>(i), width - i,
                     scale);
  }
};

}  // namespace
}  // namespace pxl::raw::kernels
