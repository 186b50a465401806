#include "threads.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "library.hpp"
#include "pxl/thread_pool.hpp"

namespace pxlpy {

std::int64_t threadCount(const Integer& threads) {
  return integerValue(threads, "threads", 0, std::numeric_limits<std::int32_t>::max());
}

pxl::bands::Parallelism parallelism(std::int64_t threads, bool portable) {
  if (threads == 1) return pxl::bands::Parallelism(1, 1);
#if PXL_BANDS_HAVE_THREADS
  const unsigned processors = pxl::availableProcessors();
  const unsigned most =
      threads == 0 ? processors
                   : static_cast<unsigned>(std::min<std::int64_t>(threads, processors));
  if (most <= 1) return pxl::bands::Parallelism(1, 1);
  // The pool is the process's, made with one thread per processor by the
  // first call, so no later call starts one; each call keeps at most
  // `most` of its threads busy.
  pxl::bands::Parallelism p = pxl::bands::onPool(pxl::processPool(0), most);
  // The binding's portable choice lives in a thread-local flag that the
  // hook reads: each band runs under the caller's choice, on whichever
  // thread of the pool takes it.
  p.executor = [run = std::move(p.executor), portable](std::size_t count,
                                                       const pxl::bands::Task& task) {
    run(count, [&](std::size_t k) {
      PortableScope scope(portable);
      task(k);
    });
  };
  return p;
#else
  (void)portable;
  return pxl::bands::Parallelism(1, 1);
#endif
}

}  // namespace pxlpy
