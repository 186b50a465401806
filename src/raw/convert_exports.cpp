// pxlraw_convert and pxlraw_convertRows: the checks, the hook with the
// export's own name, the kernel table of the call, then the driver.
#include <cstdint>

#include "frame/dispatch.h"
#include "frame/instruction_sets.h"
#include "pxl/pxlrt.h"
#include "pxl/raw.h"
#include "raw/call.h"
#include "raw/checks.h"
#include "raw/driver.h"
#include "raw/kernels/kernels.h"

namespace {

using pxl::Status;

// The portable kernels when the hook asks for them, else the widest the
// processor runs; a failing processor query is no error of the call and
// gives the architecture's baseline.
const pxl::raw::kernels::KernelTable& kernelsOf(const char* exportName) noexcept {
  using namespace pxl::raw::kernels;
  if (pxl::frame::acceleratedPathInhibited(exportName)) return scalarKernels;
  rt_CpuFeatures features{};
  const std::uint32_t flags =
      rt_queryCpuFeatures(&features) < 0 ? pxl::frame::kBaselineFlags : features.flags;
  return *variantFor(flags).table;
}

}  // namespace

extern "C" {

PXLRAW_API uint32_t pxlraw_convert(const pxlraw_Source* source, const pxlraw_Options* options,
                                   const pxlraw_Output* output) {
  pxl::raw::Call call;
  if (const Status s = pxl::raw::checkCall(source, options, output, &call); s != pxl::statusOk)
    return s;
  return pxl::raw::convertRows(call, kernelsOf("pxlraw_convert"), 0, call.height);
}

PXLRAW_API uint32_t pxlraw_convertRows(const pxlraw_Source* source,
                                       const pxlraw_Options* options,
                                       const pxlraw_Output* output, int32_t firstRow,
                                       int32_t rowCount) {
  pxl::raw::Call call;
  if (const Status s = pxl::raw::checkCall(source, options, output, &call); s != pxl::statusOk)
    return s;
  if (firstRow < 0 || rowCount < 1 ||
      static_cast<std::int64_t>(firstRow) + rowCount > call.height)
    return pxl::errBadHeight;
  return pxl::raw::convertRows(call, kernelsOf("pxlraw_convertRows"), firstRow, rowCount);
}

}  // extern "C"
