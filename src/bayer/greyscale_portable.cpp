// The portable greyscale demosaic: the slot schedule with rounded vertical
// means, each output row a weighted sum of the model's red, green and blue.
#include "bayer/paths.h"
#include "bayer/slot_rows.h"
#include "bayer/slot_schedule.h"
#include "bayer/weights.h"
#include "frame/cleanup.h"
#include "frame/rows.h"

namespace pxl::bayer {

Status bayerToGreyscalePortable(std::int32_t width, std::int32_t height,
                                const std::uint8_t* src, std::int32_t srcStride,
                                const PhasePair* phase, double redWeight, double greenWeight,
                                double blueWeight, std::uint8_t* dst, std::int32_t dstStride) {
  const ScaledWeights weights = scaleWeights(redWeight, greenWeight, blueWeight);
  return frame::withCleanupList<4>([&](auto& list) -> Status {
    SlotRows rows;
    if (!createSlotVectors(list, width, &rows)) return list.status();
    runSlotSchedule<RoundedMeanRows>(
        rows, height, src, srcStride, *phase,
        [&](std::int32_t m, auto red, auto green, auto blue) {
          std::uint8_t* out = frame::rowAt(dst, m, dstStride);
          for (std::int32_t c = 0; c < width; ++c)
            out[c] = greyOf(weights, red[c], green[c], blue[c]);
          return true;
        });
    return statusOk;
  });
}

}  // namespace pxl::bayer
