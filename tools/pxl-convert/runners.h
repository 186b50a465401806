// Runners for the export signatures that several families share. The
// library's `width` is the packed row length: bytes for YUV and RGB24,
// pixels for Bayer, where the two agree. Each runs the export through the
// band layer (pxl/bands.hpp) with the settings' threads: with one thread
// that is one call of the export itself.
#pragma once

#include <cstdint>

#include "conversions.h"

namespace pxlconvert {

using Parallelism = pxl::bands::Parallelism;
using ToGrey = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                 std::uint8_t*, std::int32_t, const Parallelism&);
using ToWeightedGrey = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*,
                                         std::int32_t, double, double, double, std::uint8_t*,
                                         std::int32_t, const Parallelism&);
using ToPlanes = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                   std::uint8_t*, std::uint8_t*, std::uint8_t*, std::int32_t,
                                   const Parallelism&);

template <ToGrey convert>
void toGrey(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(convert(g.rowBytes, g.height, job.frame.data, g.stride, job.out, g.width,
                      job.settings.parallelism()),
              job.exportName);
}

template <ToWeightedGrey convert>
void toWeightedGrey(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  const auto& w = job.settings.weights;
  checkStatus(
      convert(g.rowBytes, g.height, job.frame.data, g.stride, w[0], w[1], w[2], job.out, g.width,
              job.settings.parallelism()),
      job.exportName);
}

template <ToPlanes convert>
void toPlanes(const Job& job) {
  const FrameGeometry& g = job.frame.geometry;
  checkStatus(convert(g.rowBytes, g.height, job.frame.data, g.stride, job.plane(0), job.plane(1),
                      job.plane(2), g.width, job.settings.parallelism()),
              job.exportName);
}

}  // namespace pxlconvert
