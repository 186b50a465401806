// The greyscale demosaic, both paths: one pass of the row schedule over the
// slot rows, each output row a weighted sum of the model's red, green and
// blue. The portable path runs the scalar reference kernels, which take
// every width; the accelerated path the kernel table the processor allows.
// Both create the same four scratch vectors (the greyscale kernels blend
// green as they read it, so the blended-green row is not written; a
// kernel table with a one-pass greyscale kernel writes none of them), and
// differ only in how they scale the weights (the accelerated path through
// the runtime's floor), in the decline tests and in the table.
#include <cmath>
#include <cstdint>

#include "bayer/accelerated_pass.h"
#include "bayer/kernels/kernels.h"
#include "bayer/model.h"
#include "bayer/paths.h"
#include "bayer/row_schedule.h"
#include "bayer/slot_pass.h"
#include "bayer/slot_rows.h"
#include "bayer/weights.h"
#include "frame/cleanup.h"
#include "frame/rows.h"
#include "frame/runtime.h"
#include "frame/simd/streaming.h"

namespace pxl::bayer {

namespace {

struct GreyscalePass : SlotPass {
  std::uint8_t* dst;
  std::int32_t dstStride;
  ScaledWeights w;

  bool emit(const OutputRow& row) const noexcept {
    const std::int32_t width = slots.width;
    // The green blend happens inside the greyscale kernels.
    const kernels::GreenRows g = slots.ring.greenOf(row);
    const SlotColours c = slots.coloursOf(row);
    std::uint8_t* out = frame::rowAt(dst, row.m, dstStride);
    switch (c.paired) {
      case PairedColour::None:
        k.greyscaleFromRows(c.blue, g, c.red, out, width, w.red, w.green, w.blue);
        break;
      case PairedColour::Blue:
        k.greyscaleFromRowsBlueAveraged(c.blue, g, c.red, out, width, w.red, w.green,
                                        w.blue);
        break;
      case PairedColour::Red:
        k.greyscaleFromRowsRedAveraged(c.red, g, c.blue, out, width, w.red, w.green,
                                       w.blue);
        break;
    }
    return true;
  }
};

// The scratch and the pass, once the weights are scaled and the table is
// chosen; returns the status to leave in the list. `onePass` lets a table's
// one-pass kernel do the whole image (the accelerated path).
template <int N>
Status runGreyscale(frame::CleanupList<N>& list, const kernels::KernelTable& table, bool onePass,
                    const ScaledWeights& weights, std::int32_t width, std::int32_t height,
                    const std::uint8_t* src, std::int32_t srcStride, const PhasePair& phase,
                    std::uint8_t* dst, std::int32_t dstStride) {
  SlotRows slots;
  if (!createSlotVectors(list, width, &slots)) return list.status();
  // A table with a one-pass kernel for this geometry needs no slot rows
  // (they are still created, so every path makes the same runtime calls).
  if (onePass && table.greyscaleFromMosaic != nullptr &&
      kernels::greyscaleFromMosaicAccepts(width, height)) {
    // Outputs larger than the caches by streaming stores.
    const bool streaming = std::int64_t{width} * height >= kernels::kStreamingOutputBytes;
    (streaming ? table.greyscaleFromMosaicStreaming : table.greyscaleFromMosaic)(
        src, srcStride, width, height, phase.p0, phase.p1, dst, dstStride, weights.red,
        weights.green, weights.blue);
    if (streaming) simd::endStreamingStores();
    return statusOk;
  }
  GreyscalePass pass{{table, slots, phase.p0}, dst, dstStride, weights};
  runRowSchedule(height, src, srcStride, phase, pass);
  return statusOk;
}

}  // namespace

Status bayerToGreyscalePortable(std::int32_t width, std::int32_t height,
                                const std::uint8_t* src, std::int32_t srcStride,
                                const PhasePair* phase, double redWeight, double greenWeight,
                                double blueWeight, std::uint8_t* dst, std::int32_t dstStride) {
  const ScaledWeights weights =
      scaleWeights(redWeight, greenWeight, blueWeight, &floorOfDouble);
  return frame::withCleanupList<4>([&](frame::CleanupList<4>& list) -> Status {
    return runGreyscale(list, kernels::scalarKernels, false, weights, width, height, src, srcStride,
                        *phase, dst, dstStride);
  });
}

Status bayerToGreyscaleAccelerated(std::int32_t width, std::int32_t height,
                                   const std::uint8_t* src, std::int32_t srcStride,
                                   const PhasePair* phase, double redWeight, double greenWeight,
                                   double blueWeight, std::uint8_t* dst, std::int32_t dstStride) {
  // The weights are scaled first, through the runtime's floor, also when
  // the path then declines.
  const ScaledWeights weights = scaleWeights(redWeight, greenWeight, blueWeight, &rt_floor);
  return frame::withCleanupList<4>([&](frame::CleanupList<4>& list) -> Status {
    const kernels::KernelTable* k = nullptr;
    const bool accepted = kernelsAccept(PXL_BAYER_GREYSCALE, width, height);
    if (const Status s = chooseKernels(list, accepted, k); s != statusOk) return s;
    return runGreyscale(list, *k, true, weights, width, height, src, srcStride, *phase, dst,
                        dstStride);
  });
}

}  // namespace pxl::bayer
