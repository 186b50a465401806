// Packed 16-bit and 32-bit pels, both paths: one pass of the row schedule
// over the packed scratch block.
//   Accelerated: the pack kernels write whole rows (outputs larger than the
//   caches by the streaming kernels); the vertical means are rounded, as
//   in the demosaic model.
//   Portable: every pel is stored by the support runtime's pel constructor,
//   with truncated vertical means; a failing constructor ends the
//   conversion at once and pels already stored stay written. Its rows are
//   split and blended by the scalar reference kernels, which take every
//   width.
#include <cstdint>

#include "bayer/accelerated_pass.h"
#include "bayer/colour_sources.h"
#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "bayer/packed_scratch.h"
#include "bayer/paths.h"
#include "bayer/row_schedule.h"
#include "bayer/slot_pass.h"
#include "bayer/slot_rows.h"
#include "frame/cleanup.h"
#include "frame/rows.h"
#include "frame/runtime.h"
#include "frame/simd/streaming.h"

namespace pxl::bayer {

namespace {

// The stride counts pels because `dst` is typed; a caller that needs bytes casts the row pointer
// afterwards, as KernelPackPass::emit does.
template <typename Pel>
struct PelRows {
  Pel* dst;
  std::int32_t dstStride;  // in pels
  Pel* row(std::int32_t m) const noexcept { return frame::rowAt(dst, m, dstStride); }
};

// The three pack kernels of one pel size.
struct PackKernels {
  // `plain` reads one row for each of red and blue; the other two take the named colour as a slot
  // pair and average it while packing.
  kernels::PackRows plain, blueAveraged, redAveraged;
};

// Whether a call's output is large enough for the streaming kernels.
template <typename Pel>
bool streamsPels(std::int32_t width, std::int32_t height) noexcept {
  // Widening `width` first keeps the product out of 32 bits: 40000 x 30000 pels of 4 bytes are
  // 4,800,000,000 bytes. Only pels written count, not stride padding.
  const std::int64_t bytes = std::int64_t{width} * height * std::int64_t{sizeof(Pel)};
  return bytes >= kernels::kStreamingOutputBytes;
}

template <typename Pel>
PackKernels packKernelsOf(const kernels::KernelTable& k, bool streaming) noexcept {
  // The else branch below takes whatever is not 2 bytes wide, so without this check another pel
  // size would silently get the 32-bit kernels.
  static_assert(sizeof(Pel) == 2 || sizeof(Pel) == 4);
  if constexpr (sizeof(Pel) == 2) {
    if (streaming)
      return {k.packRGB16RowsStreaming, k.packRGB16RowsBlueAveragedStreaming,
              k.packRGB16RowsRedAveragedStreaming};
    return {k.packRGB16Rows, k.packRGB16RowsBlueAveraged, k.packRGB16RowsRedAveraged};
  } else {
    if (streaming)
      return {k.packRGB32RowsStreaming, k.packRGB32RowsBlueAveragedStreaming,
              k.packRGB32RowsRedAveragedStreaming};
    return {k.packRGB32Rows, k.packRGB32RowsBlueAveraged, k.packRGB32RowsRedAveraged};
  }
}

// Row pass for the accelerated path: the schedule calls emit once the slots hold the rows an
// output row needs, and one kernel call then blends, averages and packs that whole row.
template <typename Pel>
struct KernelPackPass : SlotPass {
  PackKernels pack;
  PelRows<Pel> out;

  bool emit(const OutputRow& row) const noexcept {
    // The green blend happens inside the pack kernels.
    const kernels::GreenRows g = slots.ring.greenOf(row);
    const SlotColours c = slots.coloursOf(row);
    // At most one colour is a slot pair. Its pointer names the first slot and the kernel reads the
    // second `width` bytes further on, so samples 10 and 13 give (10 + 13 + 1) >> 1 = 12.
    const kernels::PackRows kernel = c.paired == PairedColour::None   ? pack.plain
                                     : c.paired == PairedColour::Blue ? pack.blueAveraged
                                                                      : pack.redAveraged;
    kernel(c.red, g, c.blue, reinterpret_cast<std::uint8_t*>(out.row(row.m)), slots.width);
    // The kernels return nothing, so a row cannot fail here.
    return true;
  }
};

using PelConstructor = std::int32_t (*)(void*, std::int32_t, std::int32_t, std::int32_t);

// Row pass for the portable path. It shares `list` with packedPortable, which reads the failing
// status from there after emit has returned false.
template <typename Pel>
struct ConstructorPackPass : SlotPass {
  frame::CleanupList<1>& list;
  PelConstructor pack;
  PelRows<Pel> out;

  bool emit(const OutputRow& row) const noexcept {
    const std::uint8_t* g = green(row);
    Pel* pels = out.row(row.m);
    const std::int32_t width = slots.width;
    // The generic lambda is compiled for each kind of source, so the loop indexes red and blue
    // alike whether a colour is a single row or a mean of two. Means truncate here: 10 and 13 give
    // 11, where the kernels give 12.
    return withColourSources<TruncatedMeanRows>(
        slots.coloursOf(row), width, [&](auto red, auto blue) {
          for (std::int32_t c = 0; c < width; ++c) {
            // A failure at column 5 leaves columns 0 to 4 of this row written and skips the rest.
            if (!list.ok(pack(pels + c, static_cast<std::int32_t>(red[c]),
                              static_cast<std::int32_t>(g[c]),
                              static_cast<std::int32_t>(blue[c]))))
              return false;
          }
          return true;
        });
  }
};

template <typename Pel>
Status packedAccelerated(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                         std::int32_t srcStride, const PhasePair& phase, Pel* dst,
                         std::int32_t dstStride) {
  return frame::withCleanupList<1>([&](frame::CleanupList<1>& list) -> Status {
    const kernels::KernelTable* k = nullptr;
    const bool accepted = kernelsAccept(PXL_BAYER_PACKED, width, height);
    // Leaves before the scratch block is created or a pel is written, so the portable path can
    // still take over the call.
    if (const Status s = chooseKernels(list, accepted, k); s != statusOk) return s;
    SlotRows slots;
    if (!createPackedBlock(list, width, &slots)) return list.status();
    const bool streaming = streamsPels<Pel>(width, height);
    KernelPackPass<Pel> pass{
        {*k, slots, phase.p0}, packKernelsOf<Pel>(*k, streaming), {dst, dstStride}};
    // The result is not needed: this pass's emit always returns true.
    runRowSchedule(height, src, srcStride, phase, pass);
    // Streaming stores are weakly ordered, so they are closed after the last row and before
    // success is reported. The condition is the one that picked the kernels.
    if (streaming) simd::endStreamingStores();
    return statusOk;
  });
}

template <typename Pel>
Status packedPortable(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                      std::int32_t srcStride, const PhasePair& phase, Pel* dst,
                      std::int32_t dstStride, PelConstructor pack) {
  return frame::withCleanupList<1>([&](frame::CleanupList<1>& list) -> Status {
    SlotRows slots;
    if (!createPackedBlock(list, width, &slots)) return list.status();
    // The inner braces fill the SlotPass base, here with the scalar table, which takes every
    // width; no kernel choice can decline the call.
    ConstructorPackPass<Pel> pass{
        {kernels::scalarKernels, slots, phase.p0}, list, pack, {dst, dstStride}};
    // False means a step failed and the schedule stopped; the list holds the status to return.
    return runRowSchedule(height, src, srcStride, phase, pass) ? statusOk : list.status();
  });
}

}  // namespace

// The type of `dst` selects the 2-byte kernels. `phase` is dereferenced unchecked, as the export
// has already checked the arguments.
Status bayerToPacked16Accelerated(std::int32_t width, std::int32_t height,
                                  const std::uint8_t* src, std::int32_t srcStride,
                                  const PhasePair* phase, std::uint16_t* dst,
                                  std::int32_t dstStride) {
  return packedAccelerated(width, height, src, srcStride, *phase, dst, dstStride);
}

Status bayerToPacked32Accelerated(std::int32_t width, std::int32_t height,
                                  const std::uint8_t* src, std::int32_t srcStride,
                                  const PhasePair* phase, std::uint32_t* dst,
                                  std::int32_t dstStride) {
  return packedAccelerated(width, height, src, srcStride, *phase, dst, dstStride);
}

Status bayerToPacked16Portable(std::int32_t width, std::int32_t height,
                               const std::uint8_t* src, std::int32_t srcStride,
                               const PhasePair* phase, std::uint16_t* dst,
                               std::int32_t dstStride) {
  // The constructor must match the pel type of `dst`: it receives only a void pointer, so the
  // compiler cannot catch a mismatch.
  return packedPortable(width, height, src, srcStride, *phase, dst, dstStride, &rt_packRGB16);
}

Status bayerToPacked32Portable(std::int32_t width, std::int32_t height,
                               const std::uint8_t* src, std::int32_t srcStride,
                               const PhasePair* phase, std::uint32_t* dst,
                               std::int32_t dstStride) {
  return packedPortable(width, height, src, srcStride, *phase, dst, dstStride, &rt_packRGB32);
}

}  // namespace pxl::bayer
