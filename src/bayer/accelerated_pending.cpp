// The accelerated Bayer paths are not built yet: each declines every call,
// so the export's dispatch runs the portable path. Declining writes and
// allocates nothing.
#include "bayer/paths.h"

namespace pxl::bayer {

Status bayerToGreyscaleAccelerated(std::int32_t, std::int32_t, const std::uint8_t*,
                                   std::int32_t, const PhasePair*, double, double, double,
                                   std::uint8_t*, std::int32_t) {
  return errNotAccelerated;
}

Status bayerToRGBAccelerated(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                             const PhasePair*, std::uint8_t*, std::uint8_t*, std::uint8_t*,
                             std::int32_t) {
  return errNotAccelerated;
}

Status bayerToPacked16Accelerated(std::int32_t, std::int32_t, const std::uint8_t*,
                                  std::int32_t, const PhasePair*, std::uint16_t*,
                                  std::int32_t) {
  return errNotAccelerated;
}

Status bayerToPacked32Accelerated(std::int32_t, std::int32_t, const std::uint8_t*,
                                  std::int32_t, const PhasePair*, std::uint32_t*,
                                  std::int32_t) {
  return errNotAccelerated;
}

}  // namespace pxl::bayer
