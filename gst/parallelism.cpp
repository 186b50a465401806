#include "parallelism.h"

#include <mutex>
#include <utility>

#include "pxl/pxlrt.h"

namespace pxlgst {
namespace {

// Scopes alive on this thread (they nest when a band runs on the thread
// that started the conversion).
thread_local int portableDepth = 0;

rt_OptimizationInhibitedHook previousHook = nullptr;
std::once_flag hookInstalled;

int32_t inhibitWhenPortable(const char* exportName) {
  if (portableDepth > 0) return 1;
  return previousHook != nullptr ? previousHook(exportName) : 0;
}

void installHook() {
  std::call_once(hookInstalled, [] {
    previousHook = rt_optimizationInhibitedHook;
    rt_optimizationInhibitedHook = inhibitWhenPortable;
  });
}

}  // namespace

PortableScope::PortableScope(bool active) : active_(active) {
  if (!active_) return;
  installHook();
  ++portableDepth;
}

PortableScope::~PortableScope() {
  if (active_) --portableDepth;
}

pxl::bands::Parallelism parallelismFor(unsigned threads, bool portable) {
  if (threads == 1) return pxl::bands::Parallelism(1);
#if PXL_BANDS_HAVE_THREADS
  pxl::bands::Parallelism p = pxl::bands::onProcessPool(threads);
#else
  // Without std::thread the bands run one after another on this thread.
  pxl::bands::Parallelism p(threads);
#endif
  if (portable && p.executor) {
    // Each band enters a scope on the thread that runs it.
    p.executor = [inner = std::move(p.executor)](std::size_t count,
                                                 const pxl::bands::Task& task) {
      inner(count, [&task](std::size_t band) {
        PortableScope scope(true);
        task(band);
      });
    };
  }
  return p;
}

}  // namespace pxlgst
