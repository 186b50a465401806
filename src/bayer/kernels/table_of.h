// The table of one kernel set: K has the kernels as static members, named
// as in the table, the greyscale and pack kernels as templates over which
// colour argument is a slot pair. Internal linkage, like the sets.
#pragma once

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/pair.h"

namespace pxl::bayer::kernels {
namespace {

template <typename K>
constexpr KernelTable tableOf() {
  return {
      K::splitMosaicRow,
      K::blendGreenRowsToScratch,
      K::template greyscale<Pair::None>,
      K::template greyscale<Pair::Blue>,
      K::template greyscale<Pair::Red>,
      K::blendGreenRows,
      K::averageRows,
      K::template packRGB16<Pair::None>,
      K::template packRGB16<Pair::Blue>,
      K::template packRGB16<Pair::Red>,
      K::template packRGB32<Pair::None>,
      K::template packRGB32<Pair::Blue>,
      K::template packRGB32<Pair::Red>,
      nullptr,  // greyscaleFromMosaic: set by the kernel files that have one
  };
}

}  // namespace
}  // namespace pxl::bayer::kernels
