// Threads for the band layer (pxl/bands.hpp), and the number of processors
// this process may run on.
//
// Header only, C++17; nothing here is part of libpxl.
//
//   pxl::availableProcessors()   the processors this process may run on:
//                                what "one per processor" means for the
//                                pools and the band layer.
//   pxl::ThreadPool              threads that live as long as the object.
//   pxl::processPool(n)          one pool for the whole program, created
//                                on first use; no call starts threads once
//                                it holds the threads asked for.
//
// Using the process-wide pool: a host that converts frame after frame on
// up to N threads passes
//   pxl::bands::onProcessPool(N)       // N = 0: one per processor
// to the band layer's conversions. The first such call starts the pool's
// threads (N - 1 of them; the caller's thread is the N-th); later calls
// start none, and each call keeps at most N threads busy on its bands, its
// caller's included, even when the pool has more because another part of
// the program asked for more. Several threads may convert at once on the
// pool (say one per camera); each call still makes progress, since its
// caller works on its own bands. A pool of one's own, with threads that end
// with it, is pxl::ThreadPool with pxl::bands::onPool(pool, N).
#ifndef PXL_THREAD_POOL_HPP
#define PXL_THREAD_POOL_HPP

#if (defined(_MSVC_LANG) && _MSVC_LANG < 201703L) || \
    (!defined(_MSVC_LANG) && defined(__cplusplus) && __cplusplus < 201703L)
#  error "pxl/thread_pool.hpp needs C++17 or later"
#else

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <new>
#include <system_error>
#include <vector>

// PXL_BANDS_HAVE_THREADS is 1 where the standard library has std::thread
// and 0 where it was built without it (MinGW-w64's win32 thread model with
// GCC 12 and older). Without it ThreadPool and processPool are not
// declared; availableProcessors is.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#  define PXL_BANDS_HAVE_THREADS 0
#else
#  define PXL_BANDS_HAVE_THREADS 1
#  include <chrono>
#  include <condition_variable>
#  include <mutex>
#  include <thread>
#endif

#if defined(__linux__)
#  include <sched.h>
#elif defined(_WIN32)
// The two calls of the process's affinity, declared as the Windows headers
// declare them (so either may come first), without the macros that
// <windows.h> would bring into every file that includes this one.
extern "C" {
__declspec(dllimport) void* __stdcall GetCurrentProcess(void);
#  if defined(_WIN64)
__declspec(dllimport) int __stdcall GetProcessAffinityMask(void*, unsigned long long*,
                                                           unsigned long long*);
#  else
__declspec(dllimport) int __stdcall GetProcessAffinityMask(void*, unsigned long*,
                                                           unsigned long*);
#  endif
}
#endif

// On x86-64, SSE2 (its baseline) gives the spin pause; elsewhere a polling
// thread yields.
#if defined(__x86_64__) || defined(_M_X64)
#  include <emmintrin.h>
#endif

namespace pxl {

// The processors this process may run on, at least 1: its affinity mask
// (sched_getaffinity of the calling thread on Linux, which taskset and
// container CPU sets narrow; the process affinity mask on Windows, within
// the processor group the process runs in), and
// std::thread::hardware_concurrency() elsewhere or where the mask cannot
// be read. Read on every call; the mask can change while a program runs.
inline unsigned availableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#elif defined(_WIN32)
#  if defined(_WIN64)
  unsigned long long process = 0, system = 0;
#  else
  unsigned long process = 0, system = 0;
#  endif
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    unsigned n = 0;
    for (; process != 0; process &= process - 1) ++n;
    return n;
  }
#endif
#if PXL_BANDS_HAVE_THREADS
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
#else
  return 1;
#endif
}

#if PXL_BANDS_HAVE_THREADS
// Threads that live as long as the pool object. run() hands out the tasks
// of a call to the pool's threads and the calling thread; it may be called
// from several threads at once (say one per camera): the calls share the
// pool's threads, and the thread that calls run() works on its own call's
// tasks as well, so every call makes progress. Tasks must not throw. The
// pool must outlive every run().
class ThreadPool {
 public:
  // One task; the argument is its index.
  using Task = std::function<void(std::size_t)>;

  // `threads` counts the thread that calls run(): the pool starts
  // threads - 1 of its own; 0 means availableProcessors(). If a thread
  // cannot be started, the pool keeps those that did start.
  // `idleSpin`: how long a thread of the pool that has run out of tasks,
  // and the caller of run() waiting for other threads' tasks, keep polling
  // before they sleep. Waking a sleeping thread takes tens of microseconds
  // and more on virtual machines, as long as converting a full-HD frame on
  // many cores takes; a thread that polls starts the next call's task at
  // once, at the cost of keeping its core busy for up to idleSpin after
  // every call. Zero makes them sleep at once.
  explicit ThreadPool(unsigned threads = 0,
                      std::chrono::microseconds idleSpin = std::chrono::microseconds(1000))
      : idleSpin_(idleSpin) {
    reserve(threads == 0 ? availableProcessors() : threads);
  }
  ~ThreadPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      posted_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    std::lock_guard<std::mutex> grow(growing_);
    for (std::thread& t : workers_) t.join();
  }
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The pool's threads and the caller's.
  unsigned threads() const { return started_.load(std::memory_order_acquire) + 1; }

  // Starts threads until the pool has `threads` (the caller's included),
  // at most kMostThreads; a pool never shrinks. Returns threads(). May be
  // called while other threads run tasks on the pool.
  unsigned reserve(unsigned count) {
    const unsigned wanted = std::min(count, kMostThreads);
    std::lock_guard<std::mutex> grow(growing_);
    try {
      while (started_.load(std::memory_order_relaxed) + 1 < wanted) {
        workers_.emplace_back([this] { serve(); });
        started_.fetch_add(1, std::memory_order_release);
      }
    } catch (const std::system_error&) {
      // Fewer threads than asked for: those that started serve.
    } catch (const std::bad_alloc&) {
    }
    return threads();
  }

  // Runs task(0) to task(count - 1) and returns when all have finished,
  // on at most `maxThreads` threads at once, the caller's included (0: all
  // of the pool's). maxThreads 1 runs every task on the caller's thread.
  void run(std::size_t count, const Task& task, unsigned maxThreads = 0) {
    if (count == 0) return;
    if (maxThreads == 1) {
      for (std::size_t k = 0; k < count; ++k) task(k);
      return;
    }
    Job job(&task, count, maxThreads == 0 ? kMostThreads : maxThreads - 1);
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    lockSoon(lock);
    open_.push_back(&job);
    posted_.fetch_add(1, std::memory_order_release);
    if (sleepers_ > 0) wake_.notify_all();
    while (job.next < job.count) take(job, lock, false);
    if (job.done == job.count) return;
    lock.unlock();
    poll([&] { return job.complete.load(std::memory_order_acquire); });
    // Holding the lock, the thread that finished the last task has left
    // the job (it sets `complete` and wakes this one under the lock).
    lockSoon(lock);
    job.finished.wait(lock, [&] { return job.done == job.count; });
  }

  // The most threads a pool holds, the caller's included.
  static constexpr unsigned kMostThreads = 1024;

 private:
  struct Job {
    Job(const Task* t, std::size_t n, unsigned most) : task(t), count(n), helpers(most) {}
    const Task* task;
    std::size_t count;
    unsigned helpers;      // the most pool threads on its tasks at once
    unsigned helping = 0;  // pool threads on its tasks now
    std::size_t next = 0;  // the next task to hand out
    std::size_t done = 0;  // tasks finished
    std::atomic<bool> complete{false};  // done == count, for polling
    std::condition_variable finished;
  };

  // The oldest job a pool thread may take a task of, or null.
  Job* openJob() const {
    for (Job* job : open_)
      if (job->helping < job->helpers) return job;
    return nullptr;
  }

  // Runs the job's next task; called and returns with the lock held. The
  // job leaves the open list with its last task handed out, and the caller
  // of run() is woken, under the lock, when its last task has finished.
  void take(Job& job, std::unique_lock<std::mutex>& lock, bool helper) {
    const std::size_t k = job.next++;
    if (job.next == job.count) open_.erase(std::find(open_.begin(), open_.end(), &job));
    if (helper) ++job.helping;
    lock.unlock();
    (*job.task)(k);
    lockSoon(lock);
    if (helper) --job.helping;
    if (++job.done == job.count) {
      job.complete.store(true, std::memory_order_release);
      job.finished.notify_all();
    }
  }

  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (stop_) return;
      if (Job* job = openJob()) {
        take(*job, lock, true);
        continue;
      }
      const unsigned seen = posted_.load(std::memory_order_relaxed);
      lock.unlock();
      poll([&] { return posted_.load(std::memory_order_acquire) != seen; });
      lockSoon(lock);
      if (stop_ || openJob() != nullptr) continue;
      ++sleepers_;
      wake_.wait(lock, [&] { return stop_ || openJob() != nullptr; });
      --sleepers_;
    }
  }

  // Polls `ready` for up to idleSpin_.
  template <typename Ready>
  void poll(const Ready& ready) const {
    if (idleSpin_.count() <= 0) return;
    const auto until = std::chrono::steady_clock::now() + idleSpin_;
    for (unsigned i = 1; !ready(); ++i) {
      pause();
      if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) return;
    }
  }

  // The lock is held for a few instructions at a time: trying it a while
  // is cheaper than sleeping on it and being woken.
  static void lockSoon(std::unique_lock<std::mutex>& lock) {
    for (int i = 0; i < 1000; ++i) {
      if (lock.try_lock()) return;
      pause();
    }
    lock.lock();
  }

  static void pause() {
#if defined(__x86_64__) || defined(_M_X64)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
  }

  const std::chrono::microseconds idleSpin_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job*> open_;  // jobs with tasks not yet handed out, oldest first
  bool stop_ = false;
  unsigned sleepers_ = 0;            // threads waiting on wake_
  std::atomic<unsigned> posted_{0};  // jobs posted (and the stop), for polling
  std::mutex growing_;               // held while threads start, and to join them
  std::atomic<unsigned> started_{0};  // the pool's own threads
  std::vector<std::thread> workers_;
};

// One pool for the whole program, created by the first call and never
// destroyed (its threads sleep until the process ends, so nothing waits
// for them at exit or when a library is unloaded). `threads` counts the
// caller's thread, 0 meaning availableProcessors(); a call asking for more
// threads than the pool has starts the missing ones (up to
// ThreadPool::kMostThreads), any other call starts none. So the pool holds
// the most threads any call asked for; how many of them a conversion keeps
// busy is the `threads` of pxl::bands::onProcessPool. Safe to call from
// several threads at once.
//
// "Whole program" means every part of it that shares this function: with
// hidden visibility of inline functions (GCC's -fvisibility-inlines-hidden,
// and on Windows always), each executable and shared library that includes
// this header has a pool of its own.
inline ThreadPool& processPool(unsigned threads = 0) {
  static ThreadPool* const pool = new ThreadPool(threads);
  const unsigned wanted = threads == 0 ? availableProcessors() : threads;
  if (pool->threads() < wanted && pool->threads() < ThreadPool::kMostThreads)
    pool->reserve(wanted);
  return *pool;
}
#endif  // PXL_BANDS_HAVE_THREADS

}  // namespace pxl

#endif  // C++17
#endif  // PXL_THREAD_POOL_HPP
