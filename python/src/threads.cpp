#include "threads.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "arrays.hpp"
#include "library.hpp"

namespace pxlpy {

pxl::bands::Parallelism parallelism(std::int64_t threads, bool portable) {
  if (threads < 0)
    valueError("threads must be 0 (one per hardware thread) or more, not " +
               std::to_string(threads));
  if (threads == 1) return pxl::bands::Parallelism(1, 1);
  // The binding's portable choice lives in a thread-local flag that the
  // hook reads, so a band thread of the layer's own would not see it: the
  // bands run on threads started here, each under the caller's choice.
  auto run = [portable](std::size_t count, const pxl::bands::Task& task) {
    const auto band = [&](std::size_t k) {
      PortableScope scope(portable);
      task(k);
    };
#if PXL_BANDS_HAVE_THREADS
    // count never exceeds the thread count asked for (the band layer
    // makes at most one band per thread).
    pxl::bands::ThreadPool pool(static_cast<unsigned>(
        std::min<std::size_t>(count, std::numeric_limits<unsigned>::max())));
    pool.run(count, band);
#else
    for (std::size_t k = 0; k < count; ++k) band(k);
#endif
  };
  const unsigned count = static_cast<unsigned>(
      std::min<std::int64_t>(threads, std::numeric_limits<unsigned>::max()));
  return pxl::bands::Parallelism(run, 0, count);
}

}  // namespace pxlpy
