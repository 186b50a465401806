// The table of one kernel set: K has the kernels as static members, named
// as in the table, the greyscale and pack kernels as templates over which
// colour argument is a slot pair (the streaming forms optional). Internal
// linkage, like the sets.
#pragma once

#include "bayer/kernels/kernels.h"
#include "bayer/kernels/pair.h"

namespace pxl::bayer::kernels {
namespace {

// K's packRGB16Streaming<P> and packRGB32Streaming<P>, or its packRGB16<P>
// and packRGB32<P> where it has none (the scalar reference).
template <typename K, Pair P>
constexpr PackRows streaming16() {
  if constexpr (requires { K::template packRGB16Streaming<P>; })
    return K::template packRGB16Streaming<P>;
  else
    return K::template packRGB16<P>;
}
template <typename K, Pair P>
constexpr PackRows streaming32() {
  if constexpr (requires { K::template packRGB32Streaming<P>; })
    return K::template packRGB32Streaming<P>;
  else
    return K::template packRGB32<P>;
}

// K's blendGreenRowsStreaming and averageRowsStreaming, or its
// blendGreenRows and averageRows where it has none.
template <typename K>
constexpr BlendGreenRows blendStreaming() {
  if constexpr (requires { K::blendGreenRowsStreaming; }) return K::blendGreenRowsStreaming;
  else return K::blendGreenRows;
}
template <typename K>
constexpr AverageRows averageStreaming() {
  if constexpr (requires { K::averageRowsStreaming; }) return K::averageRowsStreaming;
  else return K::averageRows;
}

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
      blendStreaming<K>(),
      averageStreaming<K>(),
      streaming16<K, Pair::None>(),
      streaming16<K, Pair::Blue>(),
      streaming16<K, Pair::Red>(),
      streaming32<K, Pair::None>(),
      streaming32<K, Pair::Blue>(),
      streaming32<K, Pair::Red>(),
      nullptr,  // greyscaleFromMosaicStreaming: with greyscaleFromMosaic
  };
}

}  // namespace
}  // namespace pxl::bayer::kernels
