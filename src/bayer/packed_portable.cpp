// The portable packed demosaic: the slot schedule over the packed scratch
// block, with truncated vertical means, every pel stored by the support
// runtime's pel constructor. A failing constructor ends the conversion at
// once; pels already stored stay written.
#include "bayer/colour_sources.h"
#include "bayer/packed_scratch.h"
#include "bayer/paths.h"
#include "bayer/slot_schedule.h"
#include "frame/cleanup.h"
#include "frame/rows.h"
#include "frame/runtime.h"

namespace pxl::bayer {

namespace {

using PelConstructor = std::int32_t (*)(void*, std::int32_t, std::int32_t, std::int32_t);

// Shared body of both pel sizes. The constructor must store exactly one Pel, because the loop
// steps by that type while the constructor sees only a void pointer.
template <typename Pel>
Status bayerToPackedPortable(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                             std::int32_t srcStride, const PhasePair& phase, Pel* dst,
                             std::int32_t dstStride, PelConstructor pack) {
  // The list has room for one entry, the scratch block that createPackedBlock registers.
  return frame::withCleanupList<1>([&](auto& list) -> Status {
    SlotRows rows;
    if (!createPackedBlock(list, width, &rows)) return list.status();
    // The schedule calls the lambda with a row number and three sources read by column. Their
    // types are left open because a colour can be a stored row or a truncated mean of two, where
    // 20 and 25 give 22.
    const bool done = runSlotSchedule<TruncatedMeanRows>(
        rows, height, src, srcStride, phase,
        [&](std::int32_t m, auto red, auto green, auto blue) {
          Pel* out = frame::rowAt(dst, m, dstStride);  // dstStride in pels
          for (std::int32_t c = 0; c < width; ++c) {
            // Samples are widened from bytes, so the constructor gets values from 0 to 255, in the
            // order red, green, blue. Its first failure ends the row and, through the false
            // result, the schedule.
            if (!list.ok(pack(out + c, static_cast<std::int32_t>(red[c]),
                              static_cast<std::int32_t>(green[c]),
                              static_cast<std::int32_t>(blue[c]))))
              return false;
          }
          return true;
        });
    // An unfinished schedule means a constructor call failed, so the status comes from the list.
    return done ? statusOk : list.status();
  });
}

}  // namespace

// phase is dereferenced without a check and must point to a valid pair; dstStride counts 16-bit
// pels, not bytes.
Status bayerToPacked16Portable(std::int32_t width, std::int32_t height,
                               const std::uint8_t* src, std::int32_t srcStride,
                               const PhasePair* phase, std::uint16_t* dst,
                               std::int32_t dstStride) {
  return bayerToPackedPortable(width, height, src, srcStride, *phase, dst, dstStride,
                               &rt_packRGB16);
}

// Differs from the 16-bit entry only in the pel type and the matching constructor, which have to
// agree.
Status bayerToPacked32Portable(std::int32_t width, std::int32_t height,
                               const std::uint8_t* src, std::int32_t srcStride,
                               const PhasePair* phase, std::uint32_t* dst,
                               std::int32_t dstStride) {
  return bayerToPackedPortable(width, height, src, srcStride, *phase, dst, dstStride,
                               &rt_packRGB32);
}

}  // namespace pxl::bayer
