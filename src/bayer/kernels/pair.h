// Names shared by the kernel variants' internals, on every architecture.
#pragma once

#include <cstdint>

#include "bayer/kernels/kernels.h"

namespace pxl::bayer::kernels {

using Row = const std::uint8_t*;

// Which colour argument of a greyscale or pack kernel is a slot pair, two
// rows `width` bytes apart whose rounded mean is the colour.
enum class Pair { None, Blue, Red };

// Internal linkage, like the kernel sets: each kernel file compiles its own
// copy with its own target flags.
namespace {

// The three scaled greyscale weights, each 0..256.
struct Weights {
  std::uint32_t red, green, blue;
};

// The rows of a greyscale or pack kernel call. `first` and `third` are the
// kernel's first and third row arguments; which is blue and which red
// depends on the kernel (kernels.h).
template <Pair P>
struct GreySources {
  Row first;
  GreenRows green;
  Row third;
  std::int32_t width;
  Row blue() const { return P == Pair::Red ? third : first; }
  Row red() const { return P == Pair::Red ? first : third; }
};

template <Pair P>
struct PackSources {
  Row red;
  GreenRows green;
  Row blue;
  std::int32_t width;
};

}  // namespace
}  // namespace pxl::bayer::kernels
