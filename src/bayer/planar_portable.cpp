// The portable planar demosaic. The planes are the working storage: every
// own-colour row goes straight into its plane, the missing-colour rows in
// between are averaged in place from plane rows two apart, and the green
// blend is written into the green plane. The four-row green ring is the
// only scratch. The source and the three planes must not overlap.
#include "bayer/model.h"
#include "bayer/paths.h"
#include "bayer/portable_rows.h"
#include "frame/cleanup.h"
#include "frame/rows.h"
#include "frame/runtime.h"

namespace pxl::bayer {

Status bayerToRGBPortable(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                          std::int32_t srcStride, const PhasePair* phase, std::uint8_t* dstR,
                          std::uint8_t* dstG, std::uint8_t* dstB, std::int32_t dstStride) {
  return frame::withCleanupList<1>([&](auto& list) -> Status {
    std::uint8_t* ring = nullptr;
    if (!list.create(4 * static_cast<std::int64_t>(width), &ring)) return list.status();
    const auto ringRow = [&](std::int32_t k) {
      return ring + static_cast<std::ptrdiff_t>(ringSlot(k)) * width;
    };
    // The plane of the colour that row index k carries, and of the other one.
    const auto ownPlane = [&](std::int32_t k) { return isRedRow(k) ? dstR : dstB; };
    const auto missingPlane = [&](std::int32_t k) { return isRedRow(k) ? dstB : dstR; };
    const auto planeRow = [&](std::uint8_t* plane, std::int32_t r) {
      return frame::rowAt(plane, r, dstStride);
    };
    const auto copyRow = [&](const std::uint8_t* from, std::uint8_t* to) {
      return list.ok(rt_copyBytes(width, from, to));
    };

    for (std::int32_t r = 0; r < height; ++r) {
      const std::int32_t k = rowIndex(r, *phase);
      std::uint8_t* own = ownPlane(k);
      splitRowByColour(frame::rowAt(src, r, srcStride), width, k, phase->p0, planeRow(own, r),
                       ringRow(k));
      if (r == 1) {
        // Green row 0 is row 0's own horizontal green Gh[0]; row 0's
        // missing colour is row 1's own colour, copied up.
        if (!copyRow(ringRow(rowIndex(0, *phase)), planeRow(dstG, 0)) ||
            !copyRow(planeRow(own, 1), planeRow(own, 0)))
          return list.status();
      } else if (r >= 2) {
        blendGreenRow(ringRow(k), ringRow(k - 2), ringRow(k - 1), planeRow(dstG, r - 1), width);
        averageRows(planeRow(own, r - 2), planeRow(own, r), planeRow(own, r - 1), width);
      }
    }

    // The last row: green Gh[h - 1]; its missing colour copies row h - 2 of
    // that plane, or, for a single row, the row's horizontal green.
    const std::int32_t last = height - 1;
    const std::int32_t k = rowIndex(last, *phase);
    std::uint8_t* missing = missingPlane(k);
    const std::uint8_t* missingSource = height >= 2 ? planeRow(missing, last - 1) : ringRow(k);
    if (!copyRow(ringRow(k), planeRow(dstG, last)) ||
        !copyRow(missingSource, planeRow(missing, last)))
      return list.status();
    return statusOk;
  });
}

}  // namespace pxl::bayer
