// "One per processor" is the processors this process may run on, for the
// pools and the band layer alike; a pool's run keeps at most the threads
// asked for busy; the process-wide pool is one object that starts threads
// only when asked for more than it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "compare.h"
#include "families.h"
#include "guarded_buffer.h"
#include "pxl/thread_pool.hpp"
#include "random_bytes.h"

#if defined(__linux__)
#  include <dirent.h>
#  include <sched.h>
#endif

namespace pxltest {
namespace {

// What the tasks of one run saw: the most running at once and the threads
// they ran on.
struct Overlap {
  unsigned most = 0;
  std::set<std::thread::id> threads;
};

// Runs `count` watched tasks through `runner` (pool.run with a bound, an
// executor) and returns what they saw. Each task stays a while, so that
// tasks overlap where the pool lets them (the bounds checked never depend
// on how long).
template <typename Runner>
Overlap watch(std::size_t count, const Runner& runner) {
  std::atomic<unsigned> running{0};
  std::atomic<unsigned> most{0};
  std::mutex mutex;
  Overlap seen;
  const pxl::ThreadPool::Task task = [&](std::size_t) {
    const unsigned now = running.fetch_add(1) + 1;
    for (unsigned m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      seen.threads.insert(std::this_thread::get_id());
    }
    for (int i = 0; i < 2000; ++i) std::this_thread::yield();
    running.fetch_sub(1);
  };
  runner(count, task);
  seen.most = most.load();
  return seen;
}

TEST(ThreadPoolBound, RunKeepsAtMostTheThreadsAskedFor) {
  pxl::ThreadPool pool(8, std::chrono::microseconds(0));
  for (const unsigned most : {1u, 2u, 3u, 5u, 8u, 20u}) {
    const Overlap seen = watch(64, [&](std::size_t n, const pxl::ThreadPool::Task& t) {
      pool.run(n, t, most);
    });
    EXPECT_LE(seen.most, std::min(most, 8u)) << "at most " << most;
    EXPECT_LE(seen.threads.size(), std::min<std::size_t>(most, 8)) << "at most " << most;
  }
  // One thread: every task on the caller's.
  const Overlap alone =
      watch(16, [&](std::size_t n, const pxl::ThreadPool::Task& t) { pool.run(n, t, 1); });
  EXPECT_EQ(alone.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(ThreadPoolBound, EachCallKeepsItsBoundWhileOthersRun) {
  // Three callers on one pool of six, each bounded to two threads: no call
  // ever has more than two of its tasks running.
  pxl::ThreadPool pool(6);
  std::atomic<unsigned> worst{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 3; ++c)
    callers.emplace_back([&] {
      for (int n = 0; n < 20; ++n) {
        const Overlap seen = watch(24, [&](std::size_t count, const pxl::ThreadPool::Task& t) {
          pool.run(count, t, 2);
        });
        for (unsigned w = worst.load();
             seen.most > w && !worst.compare_exchange_weak(w, seen.most);) {
        }
      }
    });
  for (std::thread& t : callers) t.join();
  EXPECT_LE(worst.load(), 2u);
}

TEST(ThreadPoolBound, ReserveOnlyGrows) {
  pxl::ThreadPool pool(2);
  EXPECT_EQ(pool.threads(), 2u);
  EXPECT_EQ(pool.reserve(5), 5u);
  EXPECT_EQ(pool.reserve(3), 5u);
  EXPECT_EQ(pool.threads(), 5u);
  const Overlap seen =
      watch(40, [&](std::size_t n, const pxl::ThreadPool::Task& t) { pool.run(n, t); });
  EXPECT_LE(seen.threads.size(), 5u);
}

TEST(ProcessPool, IsOneObjectThatGrowsOnlyWhenAskedForMore) {
  pxl::ThreadPool& pool = pxl::processPool(3);
  EXPECT_EQ(&pxl::processPool(), &pool);
  EXPECT_GE(pool.threads(), 3u);
  EXPECT_GE(pool.threads(), pxl::availableProcessors());
  const unsigned before = pool.threads();
  EXPECT_EQ(&pxl::processPool(before + 2), &pool);
  EXPECT_EQ(pool.threads(), before + 2);
  EXPECT_EQ(pxl::processPool(1).threads(), before + 2);
}

#if defined(__linux__)
// Threads of this process now, from /proc/self/task.
int threadsOfThisProcess() {
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  int n = 0;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++n;
  closedir(dir);
  return n;
}

TEST(ProcessPool, ConversionsStartNoThread) {
  // Once the pool holds the threads asked for, conversions on it start
  // none: the process has as many threads after as before.
  const pxl::bands::Parallelism four = pxl::bands::onProcessPool(4);
  const Family& f = families::named("Bayer8ToRGBTyped");
  GuardedBuffer source(256, 200, 256);
  fillRandom(source.data(), source.size());
  Call call;
  call.width = 256;
  call.height = 200;
  call.src = source.data();
  call.srcStride = 256;
  call.dstStride = 256;
  const int before = threadsOfThisProcess();
  ASSERT_GT(before, 0);
  for (int n = 0; n < 5; ++n) EXPECT_TRUE(bandsMatchOneCall(f, call, four));
  EXPECT_TRUE(bandsMatchOneCall(f, call, pxl::bands::onProcessPool(2)));
  EXPECT_EQ(threadsOfThisProcess(), before);
}
#endif

TEST(ProcessPool, OnProcessPoolKeepsItsBound) {
  // The pool may hold more threads (another caller asked for more); a call
  // bounded to two still runs on at most two.
  pxl::processPool(6);
  const pxl::bands::Parallelism two = pxl::bands::onProcessPool(2);
  EXPECT_EQ(two.threads, 2u);
  ASSERT_TRUE(static_cast<bool>(two.executor));
  const Overlap seen = watch(48, two.executor);
  EXPECT_LE(seen.most, 2u);
  EXPECT_LE(seen.threads.size(), 2u);
  EXPECT_EQ(pxl::bands::onProcessPool(0).threads, pxl::availableProcessors());
  EXPECT_EQ(pxl::bands::onProcessPool(3, 7).bands, 7u);
  // Every family on it equals the one call.
  GuardedBuffer source(200, 90, 203);
  fillRandom(source.data(), source.size());
  for (const Family& f : families::all()) {
    Call call;
    call.width = f.kind == Kind::yuv ? 200 : 192;
    call.height = 90;
    call.src = source.data();
    call.srcStride = 203;
    call.patternType = 1;
    call.dstStride = static_cast<std::int32_t>(f.minimumStride(call.width) + 1);
    EXPECT_TRUE(bandsMatchOneCall(f, call, pxl::bands::onProcessPool(3, 6))) << f.name;
  }
}

// Threads of the layer's own per call: one per 16 MiB of output when the
// band count and the executor are left open, so frames of less than 32 MiB
// are one call; whatever was asked for otherwise.
TEST(OwnThreads, OnlyAsManyAsTheFramePaysFor) {
  constexpr std::int64_t kMiB = std::int64_t{1} << 20;
  const unsigned all = pxl::availableProcessors();
  const pxl::bands::Executor executor = [](std::size_t n, const pxl::bands::Task& t) {
    for (std::size_t k = 0; k < n; ++k) t(k);
  };
  struct Case {
    pxl::bands::Parallelism p;
    std::int64_t bytes;
    unsigned threads;
  };
  const Case cases[] = {
      {pxl::bands::Parallelism(), 0, 1},
      {pxl::bands::Parallelism(), 1920 * 1080 * 3, 1},
      {pxl::bands::Parallelism(), 32 * kMiB - 1, 1},
      {pxl::bands::Parallelism(), 32 * kMiB, std::min(all, 2u)},
      {pxl::bands::Parallelism(), 160 * kMiB, std::min(all, 10u)},
      {pxl::bands::Parallelism(), INT64_MAX, all},
      {pxl::bands::Parallelism(8), 48 * kMiB, 3},
      {pxl::bands::Parallelism(2), 1024 * kMiB, 2},
      // A band count given, or an executor: the threads named.
      {pxl::bands::Parallelism(8, 8), 0, 8},
      {pxl::bands::Parallelism(0, 3), 0, all},
      {pxl::bands::Parallelism(executor, 0, 6), 0, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pxl::bands::detail::planOf(c.p, c.bytes).threads, c.threads)
        << "threads " << c.p.threads << ", bands " << c.p.bands << ", bytes " << c.bytes
        << (c.p.executor ? ", executor" : "");
}

std::atomic<int> hookCalls{0};
std::int32_t countCall(const char*) {
  ++hookCalls;
  return 0;
}

TEST(OwnThreads, FullHdIsOneCallOfTheExport) {
  // The hook is consulted once per export call: a band call with bands
  // makes a check call and a call per chunk; one call makes one.
  const Family& f = families::named("Bayer8ToRGBTyped");
  GuardedBuffer source(1920, 1080, 1920);
  fillRandom(source.data(), source.size());
  Call call;
  call.width = 1920;
  call.height = 1080;
  call.src = source.data();
  call.srcStride = 1920;
  call.dstStride = 1920;
  rt_optimizationInhibitedHook = countCall;
  struct Row {
    pxl::bands::Parallelism p;
    bool oneCall;
  };
  const Row rows[] = {{pxl::bands::Parallelism(), true},
                      {pxl::bands::Parallelism(15), true},
                      {pxl::bands::Parallelism(4, 8), false}};
  for (const Row& r : rows) {
    hookCalls = 0;
    Destination d(f, call.height, call.dstStride, 0);
    d.into(call);
    EXPECT_EQ(f.banded(call, r.p), statusOk);
    const int made = hookCalls.load();
    if (r.oneCall)
      EXPECT_EQ(made, 1) << "threads " << r.p.threads << ", bands " << r.p.bands;
    else
      EXPECT_GT(made, 2) << "threads " << r.p.threads << ", bands " << r.p.bands;
    EXPECT_TRUE(bandsMatchOneCall(f, call, r.p));
  }
  rt_optimizationInhibitedHook = nullptr;
}

#if defined(__linux__)
// The processors of the calling thread's affinity mask, in order.
std::vector<int> allowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

// What a thread whose affinity is narrowed to `cpus` sees: the count of
// availableProcessors(), a default ThreadPool's threads, and the threads
// the band layer's default plans for a large frame.
struct Seen {
  bool narrowed = false;
  unsigned processors = 0, poolThreads = 0, bandThreads = 0;
};

Seen seenOn(const std::vector<int>& cpus) {
  Seen seen;
  std::thread probe([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int c : cpus) CPU_SET(c, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) return;
    seen.narrowed = true;
    seen.processors = pxl::availableProcessors();
    seen.poolThreads = pxl::ThreadPool(0).threads();
    const pxl::bands::Parallelism defaults;
    seen.bandThreads = pxl::bands::detail::planOf(defaults, INT64_MAX).threads;
  });
  probe.join();
  return seen;
}

TEST(AvailableProcessors, FollowsTheAffinityMask) {
  const std::vector<int> cpus = allowedProcessors();
  ASSERT_FALSE(cpus.empty());
  EXPECT_EQ(pxl::availableProcessors(), cpus.size());
  // As under taskset -c with one and with two processors.
  for (const std::size_t n : {std::size_t{1}, std::size_t{2}}) {
    if (cpus.size() < n) continue;
    const Seen seen =
        seenOn(std::vector<int>(cpus.begin(), cpus.begin() + static_cast<std::ptrdiff_t>(n)));
    ASSERT_TRUE(seen.narrowed);
    EXPECT_EQ(seen.processors, n);
    EXPECT_EQ(seen.poolThreads, n);
    EXPECT_EQ(seen.bandThreads, n);
  }
}
#else
TEST(AvailableProcessors, AtLeastOne) { EXPECT_GE(pxl::availableProcessors(), 1u); }
#endif

}  // namespace
}  // namespace pxltest
