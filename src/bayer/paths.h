// The Bayer conversion paths behind the typed exports. Each export checks
// its arguments, forms the phase pair and lets frame::dispatch choose: the
// accelerated path first (unless the hook vetoes), the portable path when
// it declines. Both paths of a pair take the same arguments, which have
// passed the export's checks. Strides count bytes, except the packed
// destinations, whose dstStride counts pels.
#pragma once

#include <cstdint>

#include "bayer/model.h"
#include "frame/status.h"

namespace pxl::bayer {

// Greyscale: the weights are the caller's doubles; each path scales them.
Status bayerToGreyscalePortable(std::int32_t width, std::int32_t height,
                                const std::uint8_t* src, std::int32_t srcStride,
                                const PhasePair* phase, double redWeight, double greenWeight,
                                double blueWeight, std::uint8_t* dst, std::int32_t dstStride);
Status bayerToGreyscaleAccelerated(std::int32_t width, std::int32_t height,
                                   const std::uint8_t* src, std::int32_t srcStride,
                                   const PhasePair* phase, double redWeight,
                                   double greenWeight, double blueWeight, std::uint8_t* dst,
                                   std::int32_t dstStride);

// Planar RGB: three planes sharing one dstStride.
Status bayerToRGBPortable(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                          std::int32_t srcStride, const PhasePair* phase, std::uint8_t* dstR,
                          std::uint8_t* dstG, std::uint8_t* dstB, std::int32_t dstStride);
Status bayerToRGBAccelerated(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                             std::int32_t srcStride, const PhasePair* phase,
                             std::uint8_t* dstR, std::uint8_t* dstG, std::uint8_t* dstB,
                             std::int32_t dstStride);

// Packed 16-bit (5-6-5) pels; dstStride in pels.
Status bayerToPacked16Portable(std::int32_t width, std::int32_t height,
                               const std::uint8_t* src, std::int32_t srcStride,
                               const PhasePair* phase, std::uint16_t* dst,
                               std::int32_t dstStride);
Status bayerToPacked16Accelerated(std::int32_t width, std::int32_t height,
                                  const std::uint8_t* src, std::int32_t srcStride,
                                  const PhasePair* phase, std::uint16_t* dst,
                                  std::int32_t dstStride);

// Packed 32-bit (B, G, R, 0) pels; dstStride in pels.
Status bayerToPacked32Portable(std::int32_t width, std::int32_t height,
                               const std::uint8_t* src, std::int32_t srcStride,
                               const PhasePair* phase, std::uint32_t* dst,
                               std::int32_t dstStride);
Status bayerToPacked32Accelerated(std::int32_t width, std::int32_t height,
                                  const std::uint8_t* src, std::int32_t srcStride,
                                  const PhasePair* phase, std::uint32_t* dst,
                                  std::int32_t dstStride);

}  // namespace pxl::bayer
