// Row kernels of the YUV and RGB24 exports, and the table a driver reads.
//
// A kernel converts one source row and knows nothing about images, strides
// or statuses. `width` counts the source bytes of the row; a kernel reads no
// byte at or beyond it and writes exactly the row's pixels, nothing before
// or after them. No pointer needs any alignment.
//
// Every variant (scalar reference, SSE2, AVX2, NEON) gives the same bytes for
// the same arguments, with one condition for the greyscale-from-YUV
// kernels: the SIMD variants compute the luma table's entries with
// arithmetic (luma_arithmetic.h), so a driver hands them only a table that
// lumaArithmeticMatches() accepts and uses the scalar kernels otherwise.
//
// The driver picks one table per call with kernelsForThisCall(); tests and
// benchmarks iterate variants().
#pragma once

#include <cstdint>
#include <span>

#include "frame/compiler.h"
#include "frame/instruction_sets.h"
#include "pxl/pxlrt.h"
#include "yuv/colour_matrix.h"
#include "yuv/kernels/grey_weights.h"
#include "yuv/luma_table.h"

namespace pxl::yuv {

// The red, green and blue rows a planar kernel writes.
struct PlaneRows {
  std::uint8_t* red;
  std::uint8_t* green;
  std::uint8_t* blue;
};

}  // namespace pxl::yuv

namespace pxl::yuv::kernels {

// Greyscale from a YUV row: each luma byte mapped through the table.
//   UYVY:   floor(width / 2) pixels, dst[k] = T[src[2k + 1]]
//   UYYVYY: floor(2 * width / 3) pixels, the bytes at p mod 3 != 0 in order
//   UYV:    floor(width / 3) pixels, dst[i] = T[src[3i + 1]]
using LumaRow = void (*)(const std::uint8_t* src, std::int32_t width, std::uint8_t* dst,
                         const LumaTable& table);

// Greyscale from an RGB24 row, floor(width / 3) pixels:
// v = (R * red + G * green) + (B * blue + 0.5) in doubles, in that order;
// the pixel is v truncated toward zero, 0 for a negative or NaN v, 255 for
// v of 255 or more.
using WeightedRow = void (*)(const std::uint8_t* src, std::int32_t width, std::uint8_t* dst,
                             const GreyWeights& weights);

// A YUV row to the three plane rows with the call's matrix and clamp table
// (chroma rules: pxl/yuv.h). UYVY floor(width / 2) pixels, UYYVYY
// 4 * floor(width / 6), UYV floor(width / 3).
using PlanesRow = void (*)(const std::uint8_t* src, std::int32_t width,
                           const PixelConverter& converter, PlaneRows out);

// An RGB24 row split into the plane rows, floor(width / 3) pixels.
using SplitRow = void (*)(const std::uint8_t* src, std::int32_t width, PlaneRows out);

struct KernelTable {
  LumaRow uyvyToGreyscale;
  LumaRow uyyvyyToGreyscale;
  LumaRow uyvToGreyscale;
  WeightedRow rgb24ToGreyscale;
  PlanesRow uyvyToPlanes;
  PlanesRow uyyvyyToPlanes;
  PlanesRow uyvToPlanes;
  SplitRow rgb24ToPlanes;
};

extern const KernelTable scalarKernels;
#if PXL_ARCH_X86_64
extern const KernelTable sse2Kernels;
extern const KernelTable avx2Kernels;
#endif
#if PXL_ARCH_ARM64
extern const KernelTable neonKernels;
#endif

// One variant: its instruction set (name and the processor-feature flags
// it needs) and its table.
using Variant = frame::KernelVariant<KernelTable>;

// The variants of this build, widest first; the last entry needs no flag
// and is the scalar reference (variants.cpp).
std::span<const Variant> variants() noexcept;

// The variant for a processor with `flags`: frame::pick() over variants().
const Variant& variantFor(std::uint32_t flags) noexcept;

// The kernels for this call: queries the processor features through the
// support runtime and picks with variantFor(). A failing query is not an
// error of the call; it gives the kernels every processor of the build's
// architecture runs (frame::kBaselineFlags).
inline const KernelTable& kernelsForThisCall() noexcept {
  rt_CpuFeatures features{};
  return *variantFor(rt_queryCpuFeatures(&features) < 0 ? frame::kBaselineFlags
                                                         : features.flags)
              .table;
}

}  // namespace pxl::yuv::kernels
