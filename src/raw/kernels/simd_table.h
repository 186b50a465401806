// The raw kernel table of an operation set: the SIMD unpackers, rows and
// stores over O with their tail (simd_tail.h), which is also the set of
// rows the next wider set hands its tails to. Internal linkage, like the
// operation sets; each kernel file defines its set's table from it.
#pragma once

#include "raw/kernels/kernels.h"
#include "raw/kernels/simd_colour.h"
#include "raw/kernels/simd_rows.h"
#include "raw/kernels/simd_stores.h"
#include "raw/kernels/simd_tail.h"
#include "raw/kernels/simd_unpack.h"

namespace pxl::raw::kernels {
namespace {

template <typename O, typename Tail>
struct SimdKernels : SimdUnpack<O, Tail>, SimdRows<O, Tail>, SimdStores<O, Tail>, SimdColour<O> {
  using SimdUnpack<O, Tail>::unpack;
  using SimdRows<O, Tail>::balance;
  using SimdRows<O, Tail>::horizontal;
  using SimdRows<O, Tail>::meanRows;
  using SimdRows<O, Tail>::blendRows;
  using SimdRows<O, Tail>::greyRow;
  using SimdStores<O, Tail>::storePlane16;
  using SimdStores<O, Tail>::storePlane8;
  using SimdStores<O, Tail>::storeRGB48;
  using SimdStores<O, Tail>::storePels8;
  using SimdStores<O, Tail>::interiorPels8;
  using SimdStores<O, Tail>::streamInteriorPlanes16;
  using SimdColour<O>::gradientRow;
  using SimdColour<O>::matrixRow;
};

template <typename K>
constexpr KernelTable tableOf() noexcept {
  return KernelTable{
      {
          &K::template unpack<kUnpack8>,
          &K::template unpack<kUnpack16LE>,
          &K::template unpack<kUnpack16LEMsb>,
          &K::template unpack<kUnpackCsi2Raw10>,
          &K::template unpack<kUnpackCsi2Raw12>,
          &K::template unpack<kUnpackCsi2Raw14>,
          &K::template unpack<kUnpackPfnc10>,
          &K::template unpack<kUnpackPfnc12>,
          &K::template unpack<kUnpackPfnc14>,
          &K::template unpack<kUnpackGige12>,
      },
      &K::balanceRow,
      &K::horizontalPass,
      &K::meanRows,
      &K::blendRows,
      &K::greyRow,
      &K::storePlane16,
      &K::storePlane8,
      &K::storeRGB48,
      &K::template storePels8<3, 0>,
      &K::template storePels8<3, 2>,
      &K::template storePels8<4, 0>,
      &K::template storePels8<4, 2>,
      {
          &K::template interiorPels8<3, 0>,
          &K::template interiorPels8<3, 2>,
          &K::template interiorPels8<4, 0>,
          &K::template interiorPels8<4, 2>,
      },
      &K::streamInteriorPlanes16,
      // The curve stays the scalar reference.
      &K::gradientRow,
      &K::matrixRow,
  };
}

}  // namespace
}  // namespace pxl::raw::kernels
