// The raw row loops of the build's operation set and of the scalar
// reference, for llvm-mca's estimate of cycles per pixel
// (bench/mca/raw.sh): each mca_<row> runs one kernel of the set's table
// (its vector loop), each mca_scalar_<row> the scalar reference's. Not part
// of the library or its tests.
#include <cstdint>

#include "frame/compiler.h"
#if PXL_ARCH_ARM64
#  include "frame/simd/neon.h"
#elif defined(__AVX2__)
#  include "frame/simd/avx2.h"
#  include "frame/simd/sse2.h"
#else
#  include "frame/simd/sse2.h"
#endif
#include "raw/kernels/scalar.cpp"
#include "raw/kernels/simd_table.h"

using namespace pxl::raw::kernels;

namespace {
#if PXL_ARCH_ARM64
using O = pxl::simd::Neon;
#elif defined(__AVX2__)
using O = pxl::simd::Avx2;
#else
using O = pxl::simd::Sse2;
#endif
using K = SimdKernels<O, ScalarTail>;
using U16 = std::uint16_t;
}  // namespace

// Defines a pair of functions, the set's kernel and its scalar counterpart, with the same
// arguments, so that their estimates compare. C linkage keeps the symbol names unmangled, and
// index is a template argument, so the kernel is chosen at compile time.
#define PXL_MCA_UNPACK(name, index, scalar)                                                    \
  extern "C" void mca_##name(const std::uint8_t* s, std::int32_t w, U16* o) {                  \
    K::unpack<index>(s, w, 12, o);                                                             \
  }                                                                                            \
  extern "C" void mca_scalar_##name(const std::uint8_t* s, std::int32_t w, U16* o) {           \
    scalar(s, w, 12, o);                                                                       \
  }
// A scalar name with template arguments needs its own parentheses: the comma in unpackCsi2<10, 4>
// would otherwise split it into two macro arguments, four in place of three. The parenthesised
// name can still be called.
PXL_MCA_UNPACK(unpack16LE, kUnpack16LE, unpack16LE)
PXL_MCA_UNPACK(unpackCsi2Raw10, kUnpackCsi2Raw10, (unpackCsi2<10, 4>))
PXL_MCA_UNPACK(unpackCsi2Raw12, kUnpackCsi2Raw12, (unpackCsi2<12, 2>))
PXL_MCA_UNPACK(unpackCsi2Raw14, kUnpackCsi2Raw14, (unpackCsi2<14, 4>))
PXL_MCA_UNPACK(unpackPfnc10, kUnpackPfnc10, (unpackPfnc<10, 4>))
PXL_MCA_UNPACK(unpackPfnc12, kUnpackPfnc12, (unpackPfnc<12, 2>))
PXL_MCA_UNPACK(unpackPfnc14, kUnpackPfnc14, (unpackPfnc<14, 4>))
PXL_MCA_UNPACK(unpackGige12, kUnpackGige12, unpackGige12)

extern "C" void mca_balance(const U16* in, U16* out, std::int32_t w, const RowLevels& l) {
  // The levels arrive by reference from an unknown caller, so the compiler cannot fold their
  // values into the loop.
  K::levelsSpan<true>(in, out, w, l);
}
extern "C" void mca_scalar_balance(const U16* in, U16* out, std::int32_t w, const RowLevels& l) {
  // Unqualified names like this one are found through the using directive, in the scalar source
  // included above; the vector kernels are reached through K.
  balance(in, out, w, l);
}
// From column 2: the vector loop first (columns 0 and 1 are the tail's).
extern "C" void mca_horizontalPass(const U16* x, std::int32_t w, U16* e, U16* o) {
  K::horizontal(x, w, 2, w, e, o);
}
// Takes no start column, so columns 0 and 1 are part of this row's work, unlike in the vector
// call.
extern "C" void mca_scalar_horizontalPass(const U16* x, std::int32_t w, U16* e, U16* o) {
  horizontalPass(x, w, e, o);
}
extern "C" void mca_meanRows(const U16* a, const U16* b, U16* o, std::int32_t w) {
  K::meanRows(a, b, o, w);
}
extern "C" void mca_scalar_meanRows(const U16* a, const U16* b, U16* o, std::int32_t w) {
  meanRows(a, b, o, w);
}
// The three inputs share one type, so a swapped order would still compile; keep a, b, m the same
// here and in the scalar function.
extern "C" void mca_blendRows(const U16* a, const U16* b, const U16* m, U16* o, std::int32_t w) {
  K::blendRows(a, b, m, o, w);
}
extern "C" void mca_scalar_blendRows(const U16* a, const U16* b, const U16* m, U16* o,
                                     std::int32_t w) {
  blendRows(a, b, m, o, w);
}
extern "C" void mca_greyRow(const U16* r, const U16* g, const U16* b, U16* o, std::int32_t w,
                            const GreyWeights& weights) {
  // The weights stay run-time values, not constants such as 77, 150 and 29, which the compiler
  // could build into the code.
  K::greyRow(r, g, b, o, w, weights);
}
extern "C" void mca_scalar_greyRow(const U16* r, const U16* g, const U16* b, U16* o,
                                   std::int32_t w, const GreyWeights& weights) {
  greyRow(r, g, b, o, w, weights);
}
// The 8-bit stores in the form of white levels 256 to 32768.
extern "C" void mca_storePlane8(const U16* in, std::uint8_t* out, std::int32_t w,
                                const Map8<O>& map) {
  // The map comes ready made, so the cost of preparing it is not in this function. Its type
  // depends on O and changes with the build's set.
  K::plane8<Map8Form::Narrow>(in, out, w, map);
}
extern "C" void mca_scalar_storePlane8(const U16* in, std::uint8_t* out, std::int32_t w,
                                       const OutputScale& s) {
  // Works from the OutputScale itself, with no form to choose.
  storePlane8(in, out, w, s);
}
extern "C" void mca_storeRGB24(const U16* r, const U16* g, const U16* b, std::uint8_t* out,
                               std::int32_t w, const Map8<O>& map) {
  // The leading 3 and 0 must match those of storePels8 below, or the two functions would no longer
  // time the same store; 3 is also the bytes of an RGB24 pel.
  K::pels8<3, 0, Map8Form::Narrow>(r, g, b, out, w, map);
}
extern "C" void mca_scalar_storeRGB24(const U16* r, const U16* g, const U16* b,
                                      std::uint8_t* out, std::int32_t w, const OutputScale& s) {
  storePels8<3, 0>(r, g, b, out, w, s);
}
extern "C" void mca_storeRGB48(const U16* r, const U16* g, const U16* b, U16* out,
                               std::int32_t w, const OutputScale& s) {
  // Three 16-bit samples per pel, so out needs room for 3 * w elements: 1920 for w = 640. Unlike
  // the 8-bit stores, this one takes the same OutputScale as the scalar row.
  K::storeRGB48(r, g, b, out, w, s);
}
extern "C" void mca_scalar_storeRGB48(const U16* r, const U16* g, const U16* b, U16* out,
                                      std::int32_t w, const OutputScale& s) {
  storeRGB48(r, g, b, out, w, s);
}
