// Names shared by the kernel variants' internals.
#pragma once

#include <cstdint>

namespace pxl::bayer::kernels {

using Row = const std::uint8_t*;

// Which colour argument of a greyscale or pack kernel is a slot pair, two
// rows `width` bytes apart whose rounded mean is the colour.
enum class Pair { None, Blue, Red };

}  // namespace pxl::bayer::kernels
