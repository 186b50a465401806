// The baseline operation set of the build (pxl::simd::Sse2 on x86-64,
// pxl::simd::Neon on arm64, run under qemu) against a plain model of each
// operation's meaning on random vectors: every set must give SSE2's bytes,
// so that rows written once over the sets give the same bytes everywhere.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "frame/compiler.h"
#if PXL_ARCH_X86_64
#  include "frame/simd/sse2.h"
#elif PXL_ARCH_ARM64
#  include "frame/simd/neon.h"
#endif

#if PXL_ARCH_X86_64 || PXL_ARCH_ARM64

namespace {

#if PXL_ARCH_X86_64
using O = pxl::simd::Sse2;
#else
using O = pxl::simd::Neon;
#endif
using V = O::V;
using Bytes = std::array<std::uint8_t, 16>;

// Vectors meet the models only as 16 plain bytes: toV loads the inputs, fromV stores the result,
// and the arrays are then compared with ==.
V toV(const Bytes& b) { return O::load(b.data(), 16); }
Bytes fromV(V v) {
  Bytes b;
  O::store16(b.data(), 16, v);
  return b;
}

// Lanes of 16 and 32 bits, little-endian, as the vectors hold them.
std::int32_t s16(const Bytes& b, int i) {
  // The bytes join as an int from 0 to 65535, and the pass through int16_t brings the sign back:
  // bytes 0x00, 0x80 give 0x8000, which is -32768.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[2 * i] | b[2 * i + 1] << 8));
}
// Returned in 32 bits so that the models can add and multiply lanes without early wrapping; even
// 65535 * 65535 = 4294836225 fits.
std::uint32_t u16(const Bytes& b, int i) { return static_cast<std::uint32_t>(b[2 * i] | b[2 * i + 1] << 8); }
std::uint32_t u32(const Bytes& b, int i) {
  std::uint32_t x;
  // memcpy reads the lane without alignment or aliasing trouble, in the processor's own byte
  // order.
  std::memcpy(&x, b.data() + 4 * i, 4);
  return x;
}
std::int32_t s32(const Bytes& b, int i) { return static_cast<std::int32_t>(u32(b, i)); }
// Keeps only the low 16 bits, which is how the models of add16, sub16 and mullo16 wrap: 0xFFFF +
// 0xFFFF = 0x1FFFE is stored as 0xFFFE.
void put16(Bytes& b, int i, std::uint32_t x) {
  b[2 * i] = static_cast<std::uint8_t>(x);
  b[2 * i + 1] = static_cast<std::uint8_t>(x >> 8);
}
void put32(Bytes& b, int i, std::uint32_t x) { std::memcpy(b.data() + 4 * i, &x, 4); }
std::uint8_t clampU8(std::int32_t x) { return static_cast<std::uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x); }
// Returns the clamped value as its 16-bit pattern, ready for put16: -40000 clamps to -32768 and
// comes back as 0x8000.
std::uint32_t clampS16(std::int32_t x) {
  return static_cast<std::uint16_t>(x < -32768 ? -32768 : x > 32767 ? 32767 : x);
}
// Clamps as signed but returns the raw byte: 200 gives 0x7F and -200 gives 0x80.
std::uint8_t clampS8(std::int32_t x) {
  return static_cast<std::uint8_t>(static_cast<std::int8_t>(x < -128 ? -128 : x > 127 ? 127 : x));
}

// Per 16-bit / 32-bit lane models.
template <typename F>
Bytes each16(const Bytes& a, const Bytes& b, F f) {
  Bytes r{};
  for (int i = 0; i < 8; ++i) put16(r, i, f(a, b, i));
  return r;
}
// f gets both whole vectors and the lane number rather than two lane values, so a model can build
// a 32-bit lane from smaller parts, as madd16 does from words 2i and 2i + 1.
template <typename F>
Bytes each32(const Bytes& a, const Bytes& b, F f) {
  Bytes r{};
  for (int i = 0; i < 4; ++i) put32(r, i, f(a, b, i));
  return r;
}
// f gets the bytes widened to int, so 200 + 100 reaches it as 300. The cast then wraps that to 44,
// unless f has already clamped it to 255.
template <typename F>
Bytes each8(const Bytes& a, const Bytes& b, F f) {
  Bytes r{};
  for (int i = 0; i < 16; ++i) r[i] = static_cast<std::uint8_t>(f(a[i], b[i]));
  return r;
}

// One operation under test and its model. Both take three vectors because some operations need an
// accumulator or a mask; the others ignore what they do not use. The name goes into the failure
// trace.
struct Case {
  std::string name;
  std::function<Bytes(const Bytes&, const Bytes&, const Bytes&)> op, model;
};

// The operation's name is pasted into a call, so template members such as O::template srli16<N>
// work like plain ones and no function address is taken.
#define OP2(expr) [](const Bytes& a, const Bytes& b, const Bytes&) { return fromV(expr(toV(a), toV(b))); }
#define OP1(expr) [](const Bytes& a, const Bytes&, const Bytes&) { return fromV(expr(toV(a))); }

// Adds the operations whose count is a template argument. A logical shift by the lane width or
// more must give 0, an arithmetic one only copies of the sign bit; the models test N first because
// C++ leaves a shift by the full width of the type undefined.
template <int N>
void addShifts(std::vector<Case>& cases) {
  // Appended rather than "<" + ...: GCC 12 at -O3 warns (-Wrestrict) about
  // the inserting operator+ it inlines.
  const std::string n = std::string("<").append(std::to_string(N)).append(">");
  cases.push_back({"srli16" + n, OP1(O::template srli16<N>), [](const Bytes& a, const Bytes& b, const Bytes&) {
                     return each16(a, b, [](const Bytes& x, const Bytes&, int i) { return N >= 16 ? 0u : u16(x, i) >> N; });
                   }});
  cases.push_back({"slli16" + n, OP1(O::template slli16<N>), [](const Bytes& a, const Bytes& b, const Bytes&) {
                     return each16(a, b, [](const Bytes& x, const Bytes&, int i) { return N >= 16 ? 0u : u16(x, i) << N; });
                   }});
  // A count above 15 acts as 15: 0x8000 shifted by 16 gives 0xFFFF, not 0, since the sign fills
  // the lane.
  cases.push_back({"srai16" + n, OP1(O::template srai16<N>), [](const Bytes& a, const Bytes& b, const Bytes&) {
                     return each16(a, b, [](const Bytes& x, const Bytes&, int i) {
                       return static_cast<std::uint32_t>(s16(x, i) >> (N > 15 ? 15 : N));
                     });
                   }});
  cases.push_back({"srli32" + n, OP1(O::template srli32<N>), [](const Bytes& a, const Bytes& b, const Bytes&) {
                     return each32(a, b, [](const Bytes& x, const Bytes&, int i) { return N >= 32 ? 0u : u32(x, i) >> N; });
                   }});
  cases.push_back({"slli32" + n, OP1(O::template slli32<N>), [](const Bytes& a, const Bytes& b, const Bytes&) {
                     return each32(a, b, [](const Bytes& x, const Bytes&, int i) { return N >= 32 ? 0u : u32(x, i) << N; });
                   }});
  // The same rule in 32-bit lanes, with the limit at 31. The shift works on the signed value so
  // that the sign bit is what moves in.
  cases.push_back({"srai32" + n, OP1(O::template srai32<N>), [](const Bytes& a, const Bytes& b, const Bytes&) {
                     return each32(a, b, [](const Bytes& x, const Bytes&, int i) {
                       return static_cast<std::uint32_t>(s32(x, i) >> (N > 31 ? 31 : N));
                     });
                   }});
  // The vector is two separate 64-bit halves; bits shifted out of the upper half are lost and do
  // not enter the lower one.
  cases.push_back({"srli64" + n, OP1(O::template srli64<N>), [](const Bytes& a, const Bytes&, const Bytes&) {
                     Bytes r{};
                     for (int h = 0; h < 2; ++h) {
                       std::uint64_t x;
                       std::memcpy(&x, a.data() + 8 * h, 8);
                       x = N >= 64 ? 0 : x >> N;
                       std::memcpy(r.data() + 8 * h, &x, 8);
                     }
                     return r;
                   }});
  cases.push_back({"slli64" + n, OP1(O::template slli64<N>), [](const Bytes& a, const Bytes&, const Bytes&) {
                     Bytes r{};
                     for (int h = 0; h < 2; ++h) {
                       std::uint64_t x;
                       std::memcpy(&x, a.data() + 8 * h, 8);
                       x = N >= 64 ? 0 : x << N;
                       std::memcpy(r.data() + 8 * h, &x, 8);
                     }
                     return r;
                   }});
  // Moves the whole vector by N bytes, not bits, toward byte 0 and fills the top with zeros. With
  // N = 1, r[0] is a[1] and r[15] is 0; with N = 16 the loop does not run and all bytes are 0.
  cases.push_back({"shiftBytesDown" + n, OP1(O::template shiftBytesDown<N>), [](const Bytes& a, const Bytes&, const Bytes&) {
                     Bytes r{};
                     for (int i = 0; i + N < 16; ++i) r[i] = a[i + N];
                     return r;
                   }});
  cases.push_back({"shiftBytesUp" + n, OP1(O::template shiftBytesUp<N>), [](const Bytes& a, const Bytes&, const Bytes&) {
                     Bytes r{};
                     for (int i = N; i < 16; ++i) r[i] = a[i - N];
                     return r;
                   }});
  // The shift is logical but the packing reads its result as signed. With N = 0, 0xFFFF is -1 and
  // packs to 0; with N = 1 it becomes 0x7FFF and packs to 255.
  cases.push_back({"packusShifted16" + n, OP2(O::template packusShifted16<N>), [](const Bytes& a, const Bytes& b, const Bytes&) {
                     Bytes r{};
                     for (int i = 0; i < 8; ++i) {
                       const std::uint32_t x = N >= 16 ? 0u : u16(a, i) >> N, y = N >= 16 ? 0u : u16(b, i) >> N;
                       r[i] = clampU8(static_cast<std::int16_t>(x));
                       r[8 + i] = clampU8(static_cast<std::int16_t>(y));
                     }
                     return r;
                   }});
  // Arithmetic shift first, signed saturation second. 0x7FFFFFFF with N = 8 is 8388607 and clamps
  // to 32767; with N = 16 every shifted value already fits 16 bits.
  cases.push_back({"packsShifted32" + n, OP2(O::template packsShifted32<N>), [](const Bytes& a, const Bytes& b, const Bytes&) {
                     Bytes r{};
                     for (int i = 0; i < 4; ++i) put16(r, i, clampS16(s32(a, i) >> (N > 31 ? 31 : N)));
                     for (int i = 0; i < 4; ++i) put16(r, 4 + i, clampS16(s32(b, i) >> (N > 31 ? 31 : N)));
                     return r;
                   }});
}

// Bytes N .. N + 15 of lo then hi, 0 < N < 16.
template <int N>
void addAlignBytes(std::vector<Case>& cases) {
  // The first argument is the upper vector and the second the lower one. With N = 7, bytes 0 to 8
  // come from lo[7..15] and bytes 9 to 15 from hi[0..6].
  cases.push_back({"alignBytes<" + std::to_string(N) + ">", OP2(O::template alignBytes<N>),
                   [](const Bytes& hi, const Bytes& lo, const Bytes&) {
                     Bytes r{};
                     for (int i = 0; i < 16; ++i) r[i] = i + N < 16 ? lo[i + N] : hi[i + N - 16];
                     return r;
                   }});
}

// The byte shuffles of the sets that have them (kByteShuffle).
template <typename S>
void addShuffles(std::vector<Case>& c) {
  // The condition depends on S, so for a set without byte shuffles the body is discarded
  // uninstantiated and the set need not declare these members.
  if constexpr (S::kByteShuffle) {
    c.push_back({"shuffle8", [](const Bytes& a, const Bytes& b, const Bytes&) {
                   // The 16 control bytes are repeated in both halves of the 32-byte table, so
                   // either half describes the same shuffle.
                   alignas(32) std::int8_t index[32];
                   std::memcpy(index, b.data(), 16);
                   std::memcpy(index + 16, b.data(), 16);
                   return fromV(S::shuffle8(toV(a), S::shuffleIndex(index)));
                 },
                 [](const Bytes& a, const Bytes& b, const Bytes&) {
                   Bytes r{};
                   // Bit 7 of a control byte clears the result; otherwise only the low four bits
                   // choose, so 0x7F picks a[15].
                   for (int i = 0; i < 16; ++i) r[i] = (b[i] & 0x80) != 0 ? 0 : a[b[i] & 15];
                   return r;
                 }});
    c.push_back({"maddubs16", OP2(S::maddubs16), [](const Bytes& a, const Bytes& b, const Bytes&) {
                   Bytes r{};
                   for (int i = 0; i < 8; ++i) {
                     // Bytes of a count as unsigned and bytes of b as signed. Two products of 255
                     // * 127 add up to 64770, which saturates to 32767; two of 255 * -128 give
                     // -65280, which saturates to -32768.
                     const int s = a[2 * i] * static_cast<std::int8_t>(b[2 * i]) +
                                   a[2 * i + 1] * static_cast<std::int8_t>(b[2 * i + 1]);
                     put16(r, i, clampS16(s));
                   }
                   return r;
                 }});
    // Bit i of the constant takes word i from b. 0xA6 is binary 10100110, so words 1, 2, 5 and 7
    // come from b and 0, 3, 4 and 6 from a.
    c.push_back({"blend16<0xA6>", OP2(S::template blend16<0xA6>), [](const Bytes& a, const Bytes& b, const Bytes&) {
                   return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return ((0xA6 >> i) & 1) != 0 ? u16(y, i) : u16(x, i); });
                 }});
  }
}

std::vector<Case> cases() {
  // Model of the interleaving unpacks for elements of `width` bytes from the low or high half. For
  // width 2 and high, the result starts with a[8..9], b[8..9], a[10..11]; for width 8 it is one
  // half of a followed by the same half of b.
  const auto unpack = [](int width, bool high) {
    return [width, high](const Bytes& a, const Bytes& b, const Bytes&) {
      Bytes r{};
      const int n = 8 / width;  // elements of each source
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < width; ++k) {
          r[2 * width * i + k] = a[(high ? 8 : 0) + width * i + k];
          r[2 * width * i + width + k] = b[(high ? 8 : 0) + width * i + k];
        }
      return r;
    };
  };
  // The lane helpers cut results to the lane, so plain sums and differences wrap and only the
  // saturating rows clamp. The averages round up, (1 + 2 + 1) >> 1 = 2, and andNotBits inverts its
  // first operand, not its second.
  std::vector<Case> c = {
      {"add8", OP2(O::add8), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return x + y; }); }},
      {"sub8", OP2(O::sub8), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return x - y; }); }},
      {"addsU8", OP2(O::addsU8), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return clampU8(x + y); }); }},
      {"subsU8", OP2(O::subsU8), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return clampU8(x - y); }); }},
      {"avgU8", OP2(O::avgU8), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return (x + y + 1) >> 1; }); }},
      {"minU8", OP2(O::minU8), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return x < y ? x : y; }); }},
      {"maxU8", OP2(O::maxU8), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return x > y ? x : y; }); }},
      {"cmpeq8", OP2(O::cmpeq8), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return x == y ? 255 : 0; }); }},
      {"andBits", OP2(O::andBits), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return x & y; }); }},
      {"orBits", OP2(O::orBits), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return x | y; }); }},
      {"xorBits", OP2(O::xorBits), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return x ^ y; }); }},
      {"andNotBits", OP2(O::andNotBits), [](const Bytes& a, const Bytes& b, const Bytes&) { return each8(a, b, [](int x, int y) { return ~x & y; }); }},
      {"add16", OP2(O::add16), [](const Bytes& a, const Bytes& b, const Bytes&) { return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return u16(x, i) + u16(y, i); }); }},
      {"sub16", OP2(O::sub16), [](const Bytes& a, const Bytes& b, const Bytes&) { return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return u16(x, i) - u16(y, i); }); }},
      {"addsU16", OP2(O::addsU16), [](const Bytes& a, const Bytes& b, const Bytes&) { return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { const std::uint32_t s = u16(x, i) + u16(y, i); return s > 65535 ? 65535u : s; }); }},
      {"subsU16", OP2(O::subsU16), [](const Bytes& a, const Bytes& b, const Bytes&) { return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return u16(x, i) > u16(y, i) ? u16(x, i) - u16(y, i) : 0u; }); }},
      {"avgU16", OP2(O::avgU16), [](const Bytes& a, const Bytes& b, const Bytes&) { return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return (u16(x, i) + u16(y, i) + 1) >> 1; }); }},
      {"cmpeq16", OP2(O::cmpeq16), [](const Bytes& a, const Bytes& b, const Bytes&) { return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return u16(x, i) == u16(y, i) ? 0xFFFFu : 0u; }); }},
      {"mullo16", OP2(O::mullo16), [](const Bytes& a, const Bytes& b, const Bytes&) { return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return u16(x, i) * u16(y, i); }); }},
      {"mulhiU16", OP2(O::mulhiU16), [](const Bytes& a, const Bytes& b, const Bytes&) { return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return (u16(x, i) * u16(y, i)) >> 16; }); }},
      {"add32", OP2(O::add32), [](const Bytes& a, const Bytes& b, const Bytes&) { return each32(a, b, [](const Bytes& x, const Bytes& y, int i) { return u32(x, i) + u32(y, i); }); }},
      {"sub32", OP2(O::sub32), [](const Bytes& a, const Bytes& b, const Bytes&) { return each32(a, b, [](const Bytes& x, const Bytes& y, int i) { return u32(x, i) - u32(y, i); }); }},
      {"madd16", OP2(O::madd16), [](const Bytes& a, const Bytes& b, const Bytes&) {
         return each32(a, b, [](const Bytes& x, const Bytes& y, int i) {
           // Summed in 64 bits because two products of -32768 * -32768 make 2147483648, one more
           // than int32_t holds; the cast then gives 0x80000000.
           const std::int64_t sum = std::int64_t{s16(x, 2 * i)} * s16(y, 2 * i) + std::int64_t{s16(x, 2 * i + 1)} * s16(y, 2 * i + 1);
           return static_cast<std::uint32_t>(sum);  // wraps for the one sum 2^31
         });
       }},
      {"mulAddLow16", [](const Bytes& a, const Bytes& b, const Bytes& c) { return fromV(O::mulAddLow16(toV(c), toV(a), toV(b))); },
       [](const Bytes& a, const Bytes& b, const Bytes& c) {
         Bytes r{};
         // The accumulator is the third vector of the case but the first argument of the
         // operation. A product is at most 2^30 and fits an int; the addition is unsigned so that
         // it wraps instead of overflowing.
         for (int i = 0; i < 4; ++i) put32(r, i, u32(c, i) + static_cast<std::uint32_t>(s16(a, i) * s16(b, i)));
         return r;
       }},
      {"mulAddHigh16", [](const Bytes& a, const Bytes& b, const Bytes& c) { return fromV(O::mulAddHigh16(toV(c), toV(a), toV(b))); },
       [](const Bytes& a, const Bytes& b, const Bytes& c) {
         Bytes r{};
         for (int i = 0; i < 4; ++i) put32(r, i, u32(c, i) + static_cast<std::uint32_t>(s16(a, 4 + i) * s16(b, 4 + i)));
         return r;
       }},
      {"evens16", OP2(O::evens16), [](const Bytes& a, const Bytes& b, const Bytes&) {
         Bytes r{};
         // The even words of a fill the lower half and those of b the upper: a0 a2 a4 a6 b0 b2 b4
         // b6.
         for (int i = 0; i < 4; ++i) put16(r, i, u16(a, 2 * i)), put16(r, 4 + i, u16(b, 2 * i));
         return r;
       }},
      {"odds16", OP2(O::odds16), [](const Bytes& a, const Bytes& b, const Bytes&) {
         Bytes r{};
         for (int i = 0; i < 4; ++i) put16(r, i, u16(a, 2 * i + 1)), put16(r, 4 + i, u16(b, 2 * i + 1));
         return r;
       }},
      {"packs16", OP2(O::packs16), [](const Bytes& a, const Bytes& b, const Bytes&) {
         Bytes r{};
         for (int i = 0; i < 8; ++i) r[i] = clampS8(s16(a, i)), r[8 + i] = clampS8(s16(b, i));
         return r;
       }},
      {"packs32", OP2(O::packs32), [](const Bytes& a, const Bytes& b, const Bytes&) {
         Bytes r{};
         for (int i = 0; i < 4; ++i) put16(r, i, clampS16(s32(a, i))), put16(r, 4 + i, clampS16(s32(b, i)));
         return r;
       }},
      {"packus16", OP2(O::packus16), [](const Bytes& a, const Bytes& b, const Bytes&) {
         Bytes r{};
         // The words are read as signed, so 0xFFFF packs to 0 and not to 255, while 0x0100 packs
         // to 255.
         for (int i = 0; i < 8; ++i) r[i] = clampU8(s16(a, i)), r[8 + i] = clampU8(s16(b, i));
         return r;
       }},
      {"unpackLo8", OP2(O::unpackLo8), unpack(1, false)},   {"unpackHi8", OP2(O::unpackHi8), unpack(1, true)},
      {"unpackLo16", OP2(O::unpackLo16), unpack(2, false)}, {"unpackHi16", OP2(O::unpackHi16), unpack(2, true)},
      {"unpackLo32", OP2(O::unpackLo32), unpack(4, false)}, {"unpackHi32", OP2(O::unpackHi32), unpack(4, true)},
      {"unpackLo64", OP2(O::unpackLo64), unpack(8, false)}, {"unpackHi64", OP2(O::unpackHi64), unpack(8, true)},
      {"equalBytes", [](const Bytes& a, const Bytes& b, const Bytes&) {
         Bytes r{};
         // The operation returns a bit mask and not a vector, so it travels in the first 32-bit
         // lane with the rest zero.
         put32(r, 0, O::equalBytes(toV(a), toV(b)));
         return r;
       },
       [](const Bytes& a, const Bytes& b, const Bytes&) {
         Bytes r{};
         std::uint32_t m = 0;
         for (int i = 0; i < 16; ++i) m |= (a[i] == b[i] ? 1u : 0u) << i;
         // Bit i stands for byte i. The operation's own result is not masked, so it must leave
         // bits outside kAllBytes clear.
         put32(r, 0, m & O::kAllBytes);
         return r;
       }},
      {"load8+store8", [](const Bytes& a, const Bytes&, const Bytes&) {
         Bytes r{};
         r.fill(0x5A);
         const Bytes loaded = fromV(O::load8(a.data(), 8));
         O::store8(r.data(), 8, toV(loaded));
         // Checks load and store in one result. The store must leave 0x5A here and the load must
         // have given zeros, so the XOR keeps 0x5A; a loaded byte of 0x01 would turn it into 0x5B.
         for (int i = 8; i < 16; ++i) r[i] = static_cast<std::uint8_t>(r[i] ^ loaded[i]);
         return r;
       },
       [](const Bytes& a, const Bytes&, const Bytes&) {
         Bytes r{};
         for (int i = 0; i < 8; ++i) r[i] = a[i];
         for (int i = 8; i < 16; ++i) r[i] = 0x5A;  // upper bytes loaded as zeros, none stored
         return r;
       }},
  };
  // Odd-byte selects, widening byte products, byte shifts and inserts,
  // whole-row shifts and interleaved stores.
  const auto products = [](bool high) {
    return [high](const Bytes& a, const Bytes& b, const Bytes&) {
      Bytes r{};
      // Both factors are unsigned, and the largest product, 255 * 255 = 65025, fits the 16-bit
      // lane without saturation.
      for (int i = 0; i < 8; ++i) put16(r, i, std::uint32_t{a[(high ? 8 : 0) + i]} * b[(high ? 8 : 0) + i]);
      return r;
    };
  };
  // Part `half` (16 bytes) of what an interleaving store of `ways` vectors writes.
  const auto interleaved = [](int ways, int half, bool model) {
    // The stores write 32 or 64 bytes but a case returns 16, so each part is a case of its own
    // that repeats the store and copies out its share.
    return [ways, half, model](const Bytes& a, const Bytes& b, const Bytes& c) {
      std::array<std::uint8_t, 64> out{};
      // A case has only three inputs, so a serves again as the fourth vector, in the model as in
      // the store below.
      const Bytes* v[4] = {&a, &b, &c, &a};
      if (model) {
        // Byte j of vector w lands at ways * j + w: with four ways, byte 1 of c goes to out[6].
        for (int j = 0; j < 16; ++j)
          for (int w = 0; w < ways; ++w) out[std::size_t(ways * j + w)] = (*v[w])[std::size_t(j)];
      } else if (ways == 2) {
        O::storeInterleaved2(out.data(), toV(a), toV(b));
      } else {
        O::storeInterleaved4(out.data(), toV(a), toV(b), toV(c), toV(a));
      }
      Bytes r{};
      std::memcpy(r.data(), out.data() + 16 * half, 16);
      return r;
    };
  };
  const std::vector<Case> selecting = {
      {"blendOddBytes", OP2(O::blendOddBytes), [](const Bytes& a, const Bytes& b, const Bytes&) {
         Bytes r{};
         for (int i = 0; i < 16; ++i) r[i] = (i & 1) != 0 ? b[i] : a[i];
         return r;
       }},
      {"mulWidenLoU8", OP2(O::mulWidenLoU8), products(false)},
      {"mulWidenHiU8", OP2(O::mulWidenHiU8), products(true)},
      {"slli8<3>", OP1(O::template slli8<3>), [](const Bytes& a, const Bytes&, const Bytes&) {
         // The shift must stay inside each byte: 0xFF << 3 is 0x7F8, and the cast in each8 keeps
         // 0xF8, with nothing carried into the next byte.
         return each8(a, a, [](int x, int) { return x << 3; });
       }},
      {"insertShiftedRight8<3>", OP2(O::template insertShiftedRight8<3>), [](const Bytes& a, const Bytes& b, const Bytes&) {
         // The count is also the number of top bits kept from a: 3 keeps 0xE0 and 5 keeps 0xF8,
         // with the top bits of b below them. For a = 0xFF and b = 0x80 a count of 3 gives 0xE0 |
         // 0x10 = 0xF0.
         return each8(a, b, [](int x, int y) { return (y >> 3) | (x & 0xE0); });
       }},
      {"insertShiftedRight8<5>", OP2(O::template insertShiftedRight8<5>), [](const Bytes& a, const Bytes& b, const Bytes&) {
         return each8(a, b, [](int x, int y) { return (y >> 5) | (x & 0xF8); });
       }},
      {"shiftRowUp<1>", OP1(O::template shiftRowUp<1>), [](const Bytes& a, const Bytes&, const Bytes&) {
         Bytes r{};
         // Byte 0 has no lower neighbour and becomes 0; in shiftRowDown the same holds for byte
         // 15.
         for (int i = 1; i < 16; ++i) r[i] = a[i - 1];
         return r;
       }},
      {"shiftRowDown<1>", OP1(O::template shiftRowDown<1>), [](const Bytes& a, const Bytes&, const Bytes&) {
         Bytes r{};
         for (int i = 0; i < 15; ++i) r[i] = a[i + 1];
         return r;
       }},
  };
  c.insert(c.end(), selecting.begin(), selecting.end());
  // Two vectors fill 32 bytes, parts 0 and 1; four vectors fill 64, parts 0 to 3.
  for (int half = 0; half < 4; ++half) {
    if (half < 2)
      c.push_back({"storeInterleaved2 bytes " + std::to_string(16 * half), interleaved(2, half, false), interleaved(2, half, true)});
    c.push_back({"storeInterleaved4 bytes " + std::to_string(16 * half), interleaved(4, half, false), interleaved(4, half, true)});
  }
  // The comparison is unsigned: 0x8000 is larger than 0x7FFF here, while a signed minimum would
  // choose the other way round.
  c.push_back({"minU16", OP2(O::minU16), [](const Bytes& a, const Bytes& b, const Bytes&) {
                 return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return u16(x, i) < u16(y, i) ? u16(x, i) : u16(y, i); });
               }});
  c.push_back({"maxU16", OP2(O::maxU16), [](const Bytes& a, const Bytes& b, const Bytes&) {
                 return each16(a, b, [](const Bytes& x, const Bytes& y, int i) { return u16(x, i) > u16(y, i) ? u16(x, i) : u16(y, i); });
               }});
  // Shifts by a count set at run time, 0 to 16.
  for (const int n : {0, 1, 4, 7, 8, 15, 16}) {
    const std::string name = std::string("<count ").append(std::to_string(n)).append(">");
    // n is captured by value because the case runs after this loop has ended. A count of 16 must
    // clear the lane, as in the fixed-count shifts.
    c.push_back({"srl16" + name,
                 [n](const Bytes& a, const Bytes&, const Bytes&) { return fromV(O::srl16(toV(a), O::count(n))); },
                 [n](const Bytes& a, const Bytes& b, const Bytes&) {
                   return each16(a, b, [n](const Bytes& x, const Bytes&, int i) { return n >= 16 ? 0u : u16(x, i) >> n; });
                 }});
    c.push_back({"sll16" + name,
                 [n](const Bytes& a, const Bytes&, const Bytes&) { return fromV(O::sll16(toV(a), O::count(n))); },
                 [n](const Bytes& a, const Bytes& b, const Bytes&) {
                   return each16(a, b, [n](const Bytes& x, const Bytes&, int i) { return n >= 16 ? 0u : u16(x, i) << n; });
                 }});
  }
  // The mask's bytes all set or all clear, from the third vector's bits.
  c.push_back({"selectBytes",
               [](const Bytes& a, const Bytes& b, const Bytes& m) {
                 Bytes mask{};
                 // Bit 0 of each random byte is spread over the whole mask byte, so both choices
                 // turn up in one vector. A set byte selects a, a clear one b.
                 for (int i = 0; i < 16; ++i) mask[i] = (m[i] & 1) != 0 ? 0xFF : 0;
                 return fromV(O::selectBytes(toV(mask), toV(a), toV(b)));
               },
               [](const Bytes& a, const Bytes& b, const Bytes& m) {
                 Bytes r{};
                 for (int i = 0; i < 16; ++i) r[i] = (m[i] & 1) != 0 ? a[i] : b[i];
                 return r;
               }});
  // One lane: lane N of a, b.
  c.push_back({"alignLanes<0>", OP2(O::template alignLanes<0>), [](const Bytes& a, const Bytes&, const Bytes&) { return a; }});
  c.push_back({"alignLanes<1>", OP2(O::template alignLanes<1>), [](const Bytes&, const Bytes& b, const Bytes&) { return b; }});
  // The counts are the two ends of the allowed range, 1 and 15, and one between them.
  addAlignBytes<1>(c);
  addAlignBytes<7>(c);
  addAlignBytes<15>(c);
  addShuffles<O>(c);
  // 0 must change nothing, 7 and 8 lie on either side of a byte, 15 is the last count inside a
  // 16-bit lane, and 16 empties such a lane but moves a 32-bit one by half.
  addShifts<0>(c);
  addShifts<1>(c);
  addShifts<7>(c);
  addShifts<8>(c);
  addShifts<13>(c);
  addShifts<15>(c);
  addShifts<16>(c);
  return c;
}

// Random bytes, and with them the values where saturation, rounding and
// wrapping happen: 0, 0x7F, 0x80, 0xFF in every byte.
Bytes randomVector(std::mt19937& rng, int round) {
  Bytes v;
  const std::uint8_t edges[] = {0x00, 0x7F, 0x80, 0xFF, 0x01, 0xFE};
  // In one round of four the vector is made of edge values only. The callers pass round, round + 1
  // and round + 2, so their operands take turns: a in round 4, b in round 3, the third vector in
  // round 2.
  for (auto& x : v)
    x = round % 4 == 0 ? edges[rng() % 6] : static_cast<std::uint8_t>(rng());
  return v;
}

TEST(SimdOps, EveryOperationHasItsMeaning) {
  // A fixed seed makes a failing round repeatable. The generator runs on from case to case, so
  // adding or moving a case changes the vectors of those after it.
  std::mt19937 rng(20261231);
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 2000; ++round) {
      const Bytes a = randomVector(rng, round), b = randomVector(rng, round + 1),
                  acc = randomVector(rng, round + 2);
      // Stops the whole test at the first difference; the trace names the operation and the
      // message the round.
      ASSERT_EQ(c.op(a, b, acc), c.model(a, b, acc)) << "round " << round;
    }
  }
}

// 48 bytes of 3-byte units split by unit byte; one word per lane placed low.
TEST(SimdOps, SplitUnitsAndLow32) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::array<std::uint8_t, 48> units;
    for (auto& x : units) x = static_cast<std::uint8_t>(rng());
    V parts[3];
    O::splitUnits(units.data(), 48, parts[0], parts[1], parts[2]);
    for (int c = 0; c < 3; ++c) {
      const Bytes got = fromV(parts[c]);
      // Unit i starts at 3 * i, so part c must hold its byte c: unit 5, byte 2 is units[17].
      for (int i = 0; i < 16; ++i) ASSERT_EQ(got[i], units[3 * i + c]) << "unit byte " << c << " unit " << i;
    }
    // The callback builds the word from scattered bytes, so a plain four-byte load could not pass.
    // Offset 47 is the last byte of the array.
    const Bytes low = fromV(O::low32(units.data(), 16, [](const std::uint8_t* p) {
      return static_cast<std::uint32_t>(p[0] | p[5] << 8 | p[10] << 16 | p[47] << 24);
    }));
    // Zero outside the first word: the operation must clear the other twelve bytes.
    Bytes want{};
    put32(want, 0, static_cast<std::uint32_t>(units[0] | units[5] << 8 | units[10] << 16 | units[47] << 24));
    ASSERT_EQ(low, want);
    // In a vector of one 16-byte lane, broadcasting 16 bytes is the same as loading them, here
    // bytes 3 to 18.
    ASSERT_EQ(fromV(O::broadcast16(units.data() + 3)), fromV(O::load(units.data() + 3, 16)));
  }
}

// Three vectors interleaved as 16 units of three bytes, and as 8 units of
// three 16-bit words; nothing written past the 48 bytes.
TEST(SimdOps, InterleavedStoresOfThree) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    const Bytes a = randomVector(rng, round), b = randomVector(rng, round + 1),
                c = randomVector(rng, round + 2);
    const Bytes* parts[3] = {&a, &b, &c};
    std::array<std::uint8_t, 64> out;
    // The stores fill 48 of the 64 bytes, so the last 16 must keep this value.
    out.fill(0xA5);
    O::storeInterleaved3(out.data(), toV(a), toV(b), toV(c));
    for (int i = 0; i < 16; ++i)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(out[3 * i + k], (*parts[k])[i]) << "unit " << i << " byte " << k;
    for (int i = 48; i < 64; ++i) ASSERT_EQ(out[i], 0xA5) << "byte " << i;
    // A new fill value, so that the tail left by the first store cannot pass for an untouched one
    // after the second.
    out.fill(0x5A);
    O::storeInterleaved3x16(out.data(), toV(a), toV(b), toV(c));
    for (int i = 0; i < 8; ++i)
      for (int k = 0; k < 3; ++k) {
        // Word k of unit i starts at 6 * i + 2 * k and keeps its byte order, low byte first. The
        // last one, unit 7 word 2, takes bytes 46 and 47.
        ASSERT_EQ(out[6 * i + 2 * k], (*parts[k])[2 * i]) << "unit " << i << " word " << k;
        ASSERT_EQ(out[6 * i + 2 * k + 1], (*parts[k])[2 * i + 1]) << "unit " << i << " word " << k;
      }
    for (int i = 48; i < 64; ++i) ASSERT_EQ(out[i], 0x5A) << "byte " << i;
  }
}

}  // namespace

#endif  // PXL_ARCH_X86_64 || PXL_ARCH_ARM64
