#include "threads.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#if defined(__linux__)
#  include <sched.h>
#endif

#include "library.hpp"

namespace pxlpy {
namespace {

#if PXL_BANDS_HAVE_THREADS
// The processors this process may run on: its affinity mask where the
// system has one, else the hardware's thread count.
unsigned processorCount() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

// The process's pool: one thread per processor, the caller's counted.
// Created on first use and never destroyed, so no conversion still running
// on another thread at exit finds it gone.
pxl::bands::ThreadPool& processPool() {
  static pxl::bands::ThreadPool* const pool = new pxl::bands::ThreadPool(processorCount());
  return *pool;
}
#endif

}  // namespace

std::int64_t threadCount(const Integer& threads) {
  return integerValue(threads, "threads", 0, std::numeric_limits<std::int32_t>::max());
}

pxl::bands::Parallelism parallelism(std::int64_t threads, bool portable) {
  if (threads == 1) return pxl::bands::Parallelism(1, 1);
#if PXL_BANDS_HAVE_THREADS
  pxl::bands::ThreadPool& pool = processPool();
  const unsigned most = pool.threads();
  const unsigned runners =
      threads == 0 ? most : static_cast<unsigned>(std::min<std::int64_t>(threads, most));
  if (runners <= 1) return pxl::bands::Parallelism(1, 1);
  // The pool hands its tasks to whichever of its threads is free, so a
  // call gives it `runners` tasks that take the bands in turn: at most that
  // many threads convert, however many the pool has.
  auto run = [&pool, runners, portable](std::size_t count, const pxl::bands::Task& task) {
    std::atomic<std::size_t> next{0};
    pool.run(std::min<std::size_t>(runners, count), [&](std::size_t) {
      PortableScope scope(portable);
      for (std::size_t k; (k = next.fetch_add(1)) < count;) task(k);
    });
  };
  return pxl::bands::Parallelism(run, 0, runners);
#else
  (void)portable;
  return pxl::bands::Parallelism(1, 1);
#endif
}

}  // namespace pxlpy
