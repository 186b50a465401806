// The paths behind the white-balanced conversion exports and the dispatch
// between them.
//
// The accelerated entries exist so that the hook and the dispatch rule
// behave as for every other typed Bayer export; they decline every call
// with errNotAccelerated, so the portable paths always run. The portable
// paths are where this family's vector kernels run: the row driver
// (rows.h) picks them from the processor record on every call.
#pragma once

#include "frame/status.h"
#include "whitebalance/request.h"

namespace pxl::whitebalance {

inline constexpr const char* kWholeImageHookName =
    "pxl_convertBayer8ToWhiteBalancedRGBITyped";
inline constexpr const char* kChunkHookName =
    "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk";

Status whiteBalancedRGBIAccelerated(const RGBIRequest& request) noexcept;
Status whiteBalancedRGBIChunkAccelerated(const RGBIRequest& request) noexcept;

// The whole-image computation: the chunk computation without neighbour
// rows (the request's neighbour rows are null).
Status whiteBalancedRGBIPortable(const RGBIRequest& request) noexcept;
// With both neighbour rows null the chunk is a whole image and goes through
// the whole-image dispatch again, so a set hook is consulted a second time
// with the whole-image name.
Status whiteBalancedRGBIChunkPortable(const RGBIRequest& request) noexcept;

// The dispatch rule of the two typed exports, after their checks.
Status dispatchWholeImage(const RGBIRequest& request);
Status dispatchChunk(const RGBIRequest& request);

}  // namespace pxl::whitebalance
