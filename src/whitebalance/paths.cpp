/*
 * Both typed conversions go through frame::dispatch with their own hook name and pair of entries,
 * and the portable entries pass the request on unchanged to the shared row conversion.
 */
#include "whitebalance/paths.h"

#include "frame/dispatch.h"
#include "whitebalance/rows.h"

namespace pxl::whitebalance {

Status whiteBalancedRGBIAccelerated(const RGBIRequest&) noexcept {
  return errNotAccelerated;
}

Status whiteBalancedRGBIChunkAccelerated(const RGBIRequest&) noexcept {
  return errNotAccelerated;
}

Status whiteBalancedRGBIPortable(const RGBIRequest& request) noexcept {
  convertBalancedRows(request);
  return statusOk;
}

Status whiteBalancedRGBIChunkPortable(const RGBIRequest& request) noexcept {
  // One neighbour row is enough to stay on the chunk path: a non-final first partial update has
  // only rowBelow.
  if (request.rowAbove == nullptr && request.rowBelow == nullptr)
    return dispatchWholeImage(request);
  convertBalancedRows(request);
  return statusOk;
}

Status dispatchWholeImage(const RGBIRequest& request) {
  // The portable entry given here converts rows without dispatching again, so a chunk handed over
  // as a whole image cannot loop.
  return frame::dispatch(kWholeImageHookName, &whiteBalancedRGBIAccelerated,
                         &whiteBalancedRGBIPortable, request);
}

Status dispatchChunk(const RGBIRequest& request) {
  return frame::dispatch(kChunkHookName, &whiteBalancedRGBIChunkAccelerated,
                         &whiteBalancedRGBIChunkPortable, request);
}

}  // namespace pxl::whitebalance
