// Band-parallel conversions: one frame converted on several threads, byte
// for byte the result of the one-call export.
//
// Header only, C++17. Every function of pxl::bands takes the arguments of
// the export of the same name (without the pxl_ prefix) plus a Parallelism,
// splits the frame into horizontal bands of rows and converts each band on
// its own thread by calling that export (or, for the white-balanced family,
// its chunk export) on the band's rows. No symbol is added to libpxl; the
// layer needs libpxl and libpxlrt, which pxl::pxl (and pkg-config's pxl)
// link already.
//
// Exactness. The planes, pels and grey rows written are exactly those of
// one call of the export on the whole frame, for every geometry, pattern
// type and band count:
//   - YUV and RGB24 rows are converted independently; each band is one
//     call on its rows.
//   - White-balanced RGBI: each band is one chunk call given the source
//     rows just above and below it (none at the frame's top and bottom),
//     with the pattern type of the band's first row.
//   - Bayer greyscale, planar and packed: each output row of the demosaic
//     depends only on its own mosaic row and the rows just above and below,
//     except that the first and the last row of any call are border rows.
//     So a call gives the frame's values in all its rows except a border
//     row that is not also the frame's. A band makes its rows a chunk of
//     rows at a time (chunkRows(): about kChunkBytes of output): one call
//     converts the chunk's rows together with the row above and the row
//     below it (where the frame has them) into scratch of the layer's own,
//     so that every row of the chunk is an inner row of the call or a
//     border row of the frame, and the chunk's rows are copied into place.
//     Every call has at least three rows (four for packed pels), taking
//     more rows around the chunk where it is shorter. A call that starts on
//     an odd row is given the pattern type of that row (type ^ 2,
//     pxl_patternTypeOfRow of pxl/geometry.h).
//   - Path choice. The greyscale and planar paths agree byte for byte; the
//     packed paths round one mean differently, and the accelerated one takes
//     only calls of at least four rows. Every packed call of the layer has at
//     least four rows when the frame has, the same width, the same export
//     name for the hook and the same processor, so it takes the path the
//     one-call export takes. That assumes a hook that answers the same for
//     the same export name throughout the call. A set hook is called from
//     several threads at once, and more often than by the one call: once
//     for the check call below and once per band call (for the Bayer
//     families one per chunk; for the white-balanced family the
//     whole-image name for the check call, the chunk name for each band).
//
// Writes. Each band writes only the bytes (pels) of its own rows that the
// one-call export writes, each once, so no two threads write the same byte
// and nothing outside the frame's rows, or beyond their first width bytes
// (pels, plane bytes), is written. Source rows are only read, also across
// band edges, and never outside the frame.
//
// Stores. The Bayer bands copy their rows into the frame either with
// ordinary stores or, on x86-64, with streaming stores, which send whole
// cache lines to memory without first reading them and without keeping
// them cached. A frame larger than the caches is written faster so, by up
// to a third on many cores, where memory bandwidth is the limit; a
// consumer that reads the frame right after reads it from memory either
// way. Parallelism::stores chooses; by default frames of at least
// kStreamingBytes (8 MiB) of output stream and smaller ones do not. The
// bytes written are the same.
//
// Statuses, the same as the one-call export's:
//   - Argument errors are reported before any band starts, in the export's
//     own order: width, height, source stride and destination stride are
//     checked here in that order (the same comparisons the export makes);
//     then the Bayer and white-balanced families' checks (weights, pattern
//     type, intensity-weight sum) are run by calling the export itself (the
//     whole-image export for white balance) on a 1 x 1 image taken from
//     the frame's first source byte into a few bytes of the layer's own, so
//     they are the export's checks by construction. Nothing of the
//     destination is written when an argument is wrong. A support-runtime
//     failure of that 1 x 1 call is returned too, before any band starts.
//   - With one band the export is simply called on the whole frame (no
//     separate checks, no 1 x 1 call): its status is the result.
//   - The Bayer families then create their scratch (one block per thread
//     that runs bands); a failing creation is returned before any band
//     starts, with nothing of the destination written.
//   - A negative support-runtime status in a band (scratch creation inside
//     an export, a copy, a pel constructor) ends that band; the other bands
//     still run to their end. The result is the failing status of the first
//     failing band by band order. Then every band that did not fail holds
//     exactly the one-call result in its rows. In a failed band, the rows
//     of the YUV, RGB24 and white-balanced families hold what the failing
//     call had written, as the export documents for a failing call; the
//     Bayer families write through scratch, so there the chunks made before
//     the failure hold the one-call rows and the band's other rows keep
//     their old contents.
//   - The layer's own scratch is released as an export releases its own:
//     a failing release (rt_byteVectorDestroy) is returned unchanged when
//     nothing failed before it. Scratch a band had to create for itself
//     is released at the band's end, its failure being that band's; the
//     scratch the bands share is released after the last band, its
//     failure being the result when no band failed.
//
// Threads. Three ways to run the bands:
//   - On the program's one pool: pass pxl::bands::onProcessPool(N) (see
//     pxl/thread_pool.hpp). The first call that asks for N threads starts
//     the missing ones; no other call starts a thread, and each call keeps
//     at most N threads busy, its caller's included. For hosts that
//     convert frame after frame (video rates), and what the tool and the
//     Python binding use.
//   - On a pool or executor of the caller's: onPool(pool, N) with a
//     pxl::ThreadPool, or a Parallelism with an Executor of one's own.
//   - Without either (the default Parallelism, or Parallelism(threads)):
//     threads of the layer's own, started for the call and joined before
//     it returns, the caller's thread among them, each taking the next
//     band until none is left; if a thread cannot be started, the bands
//     run on those that did (the caller's at least). Starting a thread
//     costs tens of microseconds, far more on a busy machine, as long as a
//     full-HD conversion takes on many cores. So, when the band count is
//     left open, the layer starts at most one thread (the caller's
//     included) per kOwnThreadBytes (16 MiB) of output, all planes
//     together: a frame of less output than 2 x kOwnThreadBytes (32 MiB)
//     is one call of the export on the caller's thread, never slower than
//     that call. That is every frame up to 3840 x 2160 at four bytes a
//     pixel; 4096 x 3072 planar RGB (36 MiB) gets two threads, RGBI or
//     32-bit pels (48 MiB) three. With a band count given, the layer
//     starts the threads asked for.
// "One per processor" (threads 0) is pxl::availableProcessors(): the
// processors this process may run on (its affinity mask), not the
// machine's.
//
// Exceptions. The conversions return statuses; the only exceptions are a
// std::bad_alloc of the layer's own bookkeeping (a status per band, the
// band task, a flag per scratch block), thrown before any band starts, and
// what an executor throws.
#ifndef PXL_BANDS_HPP
#define PXL_BANDS_HPP

#if (defined(_MSVC_LANG) && _MSVC_LANG < 201703L) || \
    (!defined(_MSVC_LANG) && defined(__cplusplus) && __cplusplus < 201703L)
#  error "pxl/bands.hpp needs C++17 or later"
#else

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

// Without std::thread (PXL_BANDS_HAVE_THREADS 0, see pxl/thread_pool.hpp:
// MinGW-w64's win32 thread model with GCC 12 and older) the layer runs the
// bands of a call without an executor one after another on the caller's
// thread (still the one-call result), and the pools are not declared;
// executors work as everywhere.
#include "pxl/thread_pool.hpp"

// On x86-64, SSE2 (its baseline) gives the streaming stores; elsewhere band
// rows are copied with std::memcpy.
#if defined(__x86_64__) || defined(_M_X64)
#  define PXL_BANDS_X86_64 1
#  include <emmintrin.h>
#else
#  define PXL_BANDS_X86_64 0
#endif

#include "pxl/geometry.h"
#include "pxl/pxl.h"
#include "pxl/pxlrt.h"

namespace pxl {
namespace bands {

// One band's work; the argument is the band's index, 0 for the top band.
using Task = std::function<void(std::size_t)>;

// Runs task(0) to task(count - 1), each exactly once, on any threads in any
// order, and returns only when all of them have finished (and their writes
// are visible to the caller, as joining a thread or waiting on a future
// makes them). The tasks do not throw. An exception the executor throws is
// passed on to the caller of the conversion; the destination may then hold
// part of the result.
using Executor = std::function<void(std::size_t count, const Task& task)>;

// How the Bayer bands write the frame (see "Stores" above).
//   automatic  streaming stores when the frame's output (all planes) is at
//              least kStreamingBytes, cached stores otherwise;
//   cached     ordinary stores: the rows written stay in the caches as far
//              as they fit, for a consumer that reads them right away;
//   streaming  stores that bypass the caches (x86-64; elsewhere the same
//              as cached).
enum class Stores { automatic, cached, streaming };

// How one call spreads its bands.
//   threads   threads of the layer's own, the caller's included; 0 means
//             one per processor this process may run on
//             (pxl::availableProcessors()). With the band count left open,
//             fewer for small frames ("Threads" above). With an executor:
//             the threads it runs tasks on, used only for the band count
//             and the layer's scratch blocks (one per thread that runs
//             bands at once).
//   bands     bands to cut the frame into; 0 means kBandsPerThread (four)
//             per thread, each of at least 16 rows where the frame
//             allows, and one (one call) for one thread. A band count
//             given here is used as far as the frame's rows allow: at
//             most one band per row, and for packed pels at least four
//             rows per band (frames of fewer than four rows are then
//             converted in one call).
//   executor  when set, runs the bands instead of threads of the layer's
//             own (onPool and onProcessPool below make one).
//   stores    how the Bayer bands write the frame (Stores above).
// One band means one call of the export on the caller's thread.
struct Parallelism {
  Parallelism() = default;
  explicit Parallelism(unsigned threadCount, unsigned bandCount = 0)
      : threads(threadCount), bands(bandCount) {}
  Parallelism(Executor runner, unsigned bandCount, unsigned threadCount = 0)
      : threads(threadCount), bands(bandCount), executor(std::move(runner)) {}

  unsigned threads = 0;
  unsigned bands = 0;
  Executor executor;
  Stores stores = Stores::automatic;
};

namespace detail {

// When the caller leaves the band count open: kBandsPerThread bands per
// thread, so that a thread that starts late or runs slowly holds up at
// most a small part of the frame, each of at least kDefaultBandRows rows.
constexpr std::int32_t kBandsPerThread = 4;
constexpr std::int32_t kDefaultBandRows = 16;
// Bytes of output one Bayer call of a band makes at a time (chunkRows()).
constexpr std::int64_t kChunkBytes = 256 * 1024;
// Frames of at least this much output (all planes) stream their stores
// when Stores::automatic: larger than most processors' last-level caches.
constexpr std::int64_t kStreamingBytes = std::int64_t{8} << 20;
// Output (all planes) that pays for starting one thread of the layer's own
// for a call (planOf()).
// Measured (bench/bands_bench.cpp, `sweep`): on a loaded 15-core machine
// threads started per call lost to one call up to 4K UHD frames and about
// broke even at 4096 x 3072 with two to four threads.
constexpr std::int64_t kOwnThreadBytes = std::int64_t{16} << 20;

// Bytes of `rows` rows of `rowBytes` bytes each (all planes), saturating at
// INT64_MAX, 0 for rows or rowBytes below 1.
inline std::int64_t frameBytes(std::int64_t rowBytes, std::int32_t rows) {
  if (rowBytes < 1 || rows < 1) return 0;
  if (rowBytes > INT64_MAX / rows) return INT64_MAX;
  return rowBytes * rows;
}

// What one call does with its Parallelism: `threads` run its bands at
// once, the caller's included.
struct Plan {
  const Parallelism& of;
  unsigned threads;
};

// Threads of the layer's own pay for their start only with enough work
// each: a call that leaves both the band count and the executor open
// starts at most one thread (the caller's included) per kOwnThreadBytes of
// output, so a frame of less than twice that is one call of the export.
inline Plan planOf(const Parallelism& p, std::int64_t outputBytes) {
  unsigned threads = p.threads == 0 ? availableProcessors() : p.threads;
  if (!p.executor && p.bands == 0) {
    const std::int64_t paid = std::max<std::int64_t>(1, outputBytes / kOwnThreadBytes);
    threads = static_cast<unsigned>(std::min<std::int64_t>(threads, paid));
  }
  return Plan{p, threads};
}

// Bands for a frame of `height` rows whose bands need `minimumRows` rows.
inline std::int32_t bandCount(const Plan& p, std::int32_t height, std::int32_t minimumRows) {
  std::int64_t wanted = p.of.bands;
  std::int32_t rowsPerBand = minimumRows;
  if (wanted == 0) {
    // One thread gains nothing from bands: the frame is one call.
    wanted = p.threads <= 1 ? 1 : std::int64_t{kBandsPerThread} * p.threads;
    rowsPerBand = std::max(rowsPerBand, kDefaultBandRows);
  }
  const std::int64_t most = std::max<std::int64_t>(1, height / rowsPerBand);
  return static_cast<std::int32_t>(std::min(wanted, most));
}

// Threads that run bands of a call at once, as far as the layer knows: the
// scratch blocks the call creates (capped, so that an absurd thread count
// cannot ask for gigabytes; bands beyond the blocks create their own).
inline std::int32_t runnersOf(const Plan& p) {
  return static_cast<std::int32_t>(std::min<unsigned>(p.threads, 1024));
}

// First row of band k of n bands of a frame of `height` rows; bands differ
// by at most one row in height.
inline std::int32_t bandStart(std::int32_t height, std::int32_t k, std::int32_t n) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(height) * k / n);
}

inline void runBands(const Plan& p, std::int32_t count, const Task& task) {
  if (count == 1) {
    task(0);
    return;
  }
  if (p.of.executor) {
    p.of.executor(static_cast<std::size_t>(count), task);
    return;
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < static_cast<std::size_t>(count);) task(k);
  };
#if PXL_BANDS_HAVE_THREADS
  const unsigned threads = std::min<unsigned>(p.threads, static_cast<unsigned>(count));
  std::vector<std::thread> started;
  try {
    started.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) started.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the ones running share the bands.
  } catch (const std::bad_alloc&) {
  }
  work();
  for (std::thread& t : started) t.join();
#else
  work();
#endif
}

// Runs `band` for every band and returns the first failing status by band
// order, statusOk when none failed.
template <typename Band>
std::uint32_t forEachBand(const Plan& p, std::int32_t count, const Band& band) {
  std::vector<std::uint32_t> statuses(static_cast<std::size_t>(count), statusOk);
  runBands(p, count, [&](std::size_t k) {
    statuses[k] = band(static_cast<std::int32_t>(k));
  });
  for (const std::uint32_t s : statuses)
    if (s != statusOk) return s;
  return statusOk;
}

// Where a conversion writes: up to four planes (one for greyscale and
// packed pels) of pels `pelBytes` wide, rows `stride` pels apart.
struct Target {
  std::uint8_t* plane[4];
  int planes;
  int pelBytes;
  std::int32_t stride;

  Target rowsFrom(std::int32_t row) const {
    Target t = *this;
    const std::int64_t offset = static_cast<std::int64_t>(row) * stride * pelBytes;
    for (int i = 0; i < planes; ++i) t.plane[i] += offset;
    return t;
  }
};

// Scratch bytes from the support runtime's byte vectors, as the exports
// take theirs. release() gives them back and returns the status of
// rt_byteVectorDestroy; the destructor releases scratch not yet released
// (on the paths where an earlier failure is the result anyway).
class Scratch {
 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { release(); }
  std::int32_t create(std::int64_t bytes) {
    std::int32_t s = rt_byteVectorCreate(&vector_, bytes);
    if (s < 0) return s;
    created_ = true;
    return rt_byteVectorData(&vector_, &data_);
  }
  std::uint8_t* data() const { return data_; }
  // 0 when there was nothing to release.
  std::int32_t release() {
    if (!created_) return 0;
    created_ = false;
    data_ = nullptr;
    return rt_byteVectorDestroy(&vector_);
  }

 private:
  rt_ByteVector vector_{};
  std::uint8_t* data_ = nullptr;
  bool created_ = false;
};

// The result of a step followed by a release: the step's failure, else
// the release's (a negative support-runtime status), else statusOk.
inline std::uint32_t firstFailure(std::uint32_t status, std::int32_t released) {
  if (status != statusOk) return status;
  return released < 0 ? static_cast<std::uint32_t>(released) : statusOk;
}

// Scratch for the bands that run at once, created once per call: `slots`
// blocks of `bytes` bytes each. A band takes a free block and gives it back
// when it ends. A band that finds none free (an executor that runs more
// bands at once than the threads it declared) creates its own.
class ScratchSlots {
 public:
  std::int32_t create(std::int32_t slots, std::int64_t bytes) {
    bytes_ = (bytes + 63) / 64 * 64;
    busy_.reset(new std::atomic<bool>[static_cast<std::size_t>(slots)]);
    for (std::int32_t i = 0; i < slots; ++i) busy_[static_cast<std::size_t>(i)] = false;
    slots_ = slots;
    return block_.create(bytes_ * slots);
  }
  // A free block's index, or -1.
  std::int32_t take() {
    for (std::int32_t i = 0; i < slots_; ++i)
      if (!busy_[static_cast<std::size_t>(i)].exchange(true, std::memory_order_acquire)) return i;
    return -1;
  }
  std::uint8_t* data(std::int32_t slot) const { return block_.data() + bytes_ * slot; }
  void give(std::int32_t slot) {
    busy_[static_cast<std::size_t>(slot)].store(false, std::memory_order_release);
  }
  // Releases the blocks, after every band; Scratch::release's status.
  std::int32_t release() { return block_.release(); }

 private:
  Scratch block_;
  std::unique_ptr<std::atomic<bool>[]> busy_;
  std::int32_t slots_ = 0;
  std::int64_t bytes_ = 0;
};

// Copies `bytes` bytes from src to dst. Streaming stores (SSE2's, on
// x86-64) write whole cache lines to memory without reading them first and
// without keeping them cached: a frame larger than the caches is then
// written at the memory's write bandwidth instead of being read and
// written. After streaming stores the band calls endStreaming() before it
// ends, so that its writes are ordered before the executor's signal.
inline void copyRow(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
                    bool streaming) {
#if PXL_BANDS_X86_64
  if (streaming && bytes >= 128) {
    const std::size_t head = (64 - (reinterpret_cast<std::uintptr_t>(dst) & 63)) & 63;
    std::memcpy(dst, src, head);
    std::size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), a);
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), d);
    }
    std::memcpy(dst + i, src + i, bytes - i);
    return;
  }
#else
  (void)streaming;
#endif
  std::memcpy(dst, src, bytes);
}

inline void endStreaming(bool streaming) {
#if PXL_BANDS_X86_64
  if (streaming) _mm_sfence();
#else
  (void)streaming;
#endif
}

// Whether a call writing `frameBytes` bytes in all stores streams them.
inline bool streamsStores(const Parallelism& p, std::int64_t frameBytes) {
  switch (p.stores) {
    case Stores::cached: return false;
    case Stores::streaming: return true;
    case Stores::automatic: break;
  }
  return frameBytes >= kStreamingBytes;
}

// Output rows one Bayer call of a band makes for it, `rowBytes` the bytes
// of one output row in all planes: enough that the two rows each call
// makes and drops (below) cost little, few enough that the call's output
// stays in the processor's per-core cache until it is copied out.
inline std::int32_t chunkRows(std::int64_t rowBytes) {
  const std::int64_t rows = kChunkBytes / std::max<std::int64_t>(rowBytes, 1) - 2;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(rows, 4, 64));
}

// A Bayer conversion of the export's own signature, bound to its weights:
// convert(width, rows, src, srcStride, patternType, target) with the
// target's stride as dstStride.
//
// A band makes its rows a chunk at a time: the chunk's rows, one row above
// and one below (where the frame has them) are converted by one call into
// the band's scratch, so that every row of the chunk is an inner row of
// the call or a border row of the frame, and the chunk's rows are copied
// into place. Every call has at least three rows (four for packed pels,
// so that it takes the frame's path), more context rows being taken where
// the chunk is shorter.
template <typename Convert>
std::uint32_t bayerBands(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                         std::int32_t srcStride, std::int32_t patternType, const Target& dst,
                         bool packed, const Convert& convert, const Parallelism& parallelism) {
  const std::int64_t rowBytes = static_cast<std::int64_t>(width) * dst.pelBytes;
  const std::int64_t outputBytes = frameBytes(rowBytes * dst.planes, height);
  const Plan p = planOf(parallelism, outputBytes);
  // A packed band of fewer rows than the accelerated path takes would take
  // the other path, whose pels differ.
  const std::int32_t count =
      bandCount(p, height, packed ? pxl_bayerAcceleratedMinHeight(PXL_BAYER_PACKED) : 1);
  if (count == 1) return convert(width, height, src, srcStride, patternType, dst);

  if (const std::uint32_t s =
          pxl_checkFormatGeometry(PXL_FORMAT_BAYER8, width, height, srcStride, dst.stride))
    return s;
  {
    // The family's checks, by the export itself on one pel.
    alignas(8) std::uint8_t one[4][8] = {};
    Target probe{{one[0], one[1], one[2], one[3]}, dst.planes, dst.pelBytes, 1};
    if (const std::uint32_t s = convert(1, 1, src, 1, patternType, probe)) return s;
  }

  const std::int32_t leastRows =
      std::min(height, packed ? pxl_bayerAcceleratedMinHeight(PXL_BAYER_PACKED) : 3);
  const std::int32_t chunk = chunkRows(rowBytes * dst.planes);
  const std::int32_t callRows = std::max(chunk + 2, leastRows);
  // Scratch rows 64 bytes longer than the frame's: rows a power of two
  // apart (4096-pixel frames) would share the same few cache sets.
  const std::int32_t madeStride =
      width <= INT32_MAX - 64 ? width + 64 / dst.pelBytes : width;  // in pels
  const std::int64_t madeRowBytes = static_cast<std::int64_t>(madeStride) * dst.pelBytes;
  const std::int64_t planeBytes = madeRowBytes * callRows;
  const bool streaming = streamsStores(parallelism, outputBytes);
  const auto rowOf = [&](std::int32_t r) { return src + static_cast<std::int64_t>(r) * srcStride; };

  // The bands' scratch is released as the exports release theirs: a failed
  // release is the result when nothing failed before it.
  ScratchSlots slots;
  if (const std::int32_t s = slots.create(std::min(count, runnersOf(p)), planeBytes * dst.planes);
      s < 0)
    return static_cast<std::uint32_t>(s);

  const std::uint32_t status = forEachBand(p, count, [&](std::int32_t k) -> std::uint32_t {
    const std::int32_t first = bandStart(height, k, count);
    const std::int32_t end = bandStart(height, k + 1, count);
    const std::int32_t slot = slots.take();
    Scratch own;
    std::uint8_t* scratch = slot >= 0 ? slots.data(slot) : nullptr;
    if (slot < 0) {
      if (const std::int32_t s = own.create(planeBytes * dst.planes); s < 0)
        return static_cast<std::uint32_t>(s);
      scratch = own.data();
    }
    Target made{{}, dst.planes, dst.pelBytes, madeStride};
    for (int i = 0; i < dst.planes; ++i) made.plane[i] = scratch + planeBytes * i;

    std::uint32_t result = statusOk;
    for (std::int32_t a = first; a < end && result == statusOk; a += chunk) {
      const std::int32_t b = std::min(end, a + chunk);
      std::int32_t top = std::max(0, a - 1);
      std::int32_t bottom = std::min(height, b + 1);
      while (bottom - top < leastRows) {
        if (top > 0)
          --top;
        else
          ++bottom;
      }
      result = convert(width, bottom - top, rowOf(top), srcStride,
                       pxl_patternTypeOfRow(patternType, top), made);
      if (result != statusOk) break;
      for (std::int32_t r = a; r < b; ++r) {
        const Target into = dst.rowsFrom(r);
        for (int i = 0; i < dst.planes; ++i)
          copyRow(into.plane[i], made.plane[i] + madeRowBytes * (r - top),
                  static_cast<std::size_t>(rowBytes), streaming);
      }
    }
    endStreaming(streaming);
    if (slot >= 0) slots.give(slot);
    return firstFailure(result, own.release());
  });
  return firstFailure(status, slots.release());
}

// Rows that convert independently (YUV and RGB24): each band is one call.
// convert(rows, src, target) converts `rows` rows from src into target.
template <typename Convert>
std::uint32_t rowBands(std::int32_t format, std::int32_t width, std::int32_t height,
                       const std::uint8_t* src, std::int32_t srcStride, const Target& dst,
                       const Convert& convert, const Parallelism& parallelism) {
  const Plan p = planOf(parallelism, frameBytes(std::int64_t{pxl_rowPixels(format, width)} *
                                                    dst.planes * dst.pelBytes,
                                                height));
  const std::int32_t count = bandCount(p, height, 1);
  if (count == 1) return convert(height, src, dst);
  if (const std::uint32_t s =
          pxl_checkFormatGeometry(format, width, height, srcStride, dst.stride))
    return s;
  return forEachBand(p, count, [&](std::int32_t k) {
    const std::int32_t first = bandStart(height, k, count);
    const std::int32_t end = bandStart(height, k + 1, count);
    return convert(end - first, src + static_cast<std::int64_t>(first) * srcStride,
                   dst.rowsFrom(first));
  });
}

inline Target bytePlanes(std::uint8_t* a, std::uint8_t* b, std::uint8_t* c, std::uint8_t* d,
                         int planes, std::int32_t stride) {
  return Target{{a, b, c, d}, planes, 1, stride};
}

}  // namespace detail

// ---- YUV and RGB24 to greyscale (pxl/yuv.h) ------------------------------

namespace detail {
using ToGrey = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t,
                                 std::uint8_t*, std::int32_t);
using ToPlanes = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*,
                                   std::int32_t, std::uint8_t*, std::uint8_t*, std::uint8_t*,
                                   std::int32_t);

inline std::uint32_t greyBands(ToGrey export_, std::int32_t format, std::int32_t width,
                               std::int32_t height, const std::uint8_t* src,
                               std::int32_t srcStride, std::uint8_t* dst,
                               std::int32_t dstStride, const Parallelism& p) {
  return rowBands(format, width, height, src, srcStride,
                  bytePlanes(dst, nullptr, nullptr, nullptr, 1, dstStride),
                  [&](std::int32_t rows, const std::uint8_t* s, const Target& t) {
                    return export_(width, rows, s, srcStride, t.plane[0], t.stride);
                  },
                  p);
}

inline std::uint32_t planeBands(ToPlanes export_, std::int32_t format, std::int32_t width,
                                std::int32_t height, const std::uint8_t* src,
                                std::int32_t srcStride, std::uint8_t* dstR, std::uint8_t* dstG,
                                std::uint8_t* dstB, std::int32_t dstStride,
                                const Parallelism& p) {
  return rowBands(format, width, height, src, srcStride,
                  bytePlanes(dstR, dstG, dstB, nullptr, 3, dstStride),
                  [&](std::int32_t rows, const std::uint8_t* s, const Target& t) {
                    return export_(width, rows, s, srcStride, t.plane[0], t.plane[1],
                                   t.plane[2], t.stride);
                  },
                  p);
}
}  // namespace detail

inline std::uint32_t convertUYVYToGreyscale(std::int32_t width, std::int32_t height,
                                            const std::uint8_t* src, std::int32_t srcStride,
                                            std::uint8_t* dst, std::int32_t dstStride,
                                            const Parallelism& parallelism = {}) {
  return detail::greyBands(pxl_convertUYVYToGreyscale, PXL_FORMAT_UYVY, width,
                           height, src, srcStride, dst, dstStride, parallelism);
}

inline std::uint32_t convertUYYVYYToGreyscale(std::int32_t width, std::int32_t height,
                                              const std::uint8_t* src, std::int32_t srcStride,
                                              std::uint8_t* dst, std::int32_t dstStride,
                                              const Parallelism& parallelism = {}) {
  return detail::greyBands(pxl_convertUYYVYYToGreyscale, PXL_FORMAT_UYYVYY, width,
                           height, src, srcStride, dst, dstStride, parallelism);
}

inline std::uint32_t convertUYVToGreyscale(std::int32_t width, std::int32_t height,
                                           const std::uint8_t* src, std::int32_t srcStride,
                                           std::uint8_t* dst, std::int32_t dstStride,
                                           const Parallelism& parallelism = {}) {
  return detail::greyBands(pxl_convertUYVToGreyscale, PXL_FORMAT_UYV, width,
                           height, src, srcStride, dst, dstStride, parallelism);
}

inline std::uint32_t convertRGB24ToGreyscale(std::int32_t width, std::int32_t height,
                                             const std::uint8_t* src, std::int32_t srcStride,
                                             double redWeight, double greenWeight,
                                             double blueWeight, std::uint8_t* dst,
                                             std::int32_t dstStride,
                                             const Parallelism& parallelism = {}) {
  return detail::rowBands(
      PXL_FORMAT_RGB24, width, height, src, srcStride,
      detail::bytePlanes(dst, nullptr, nullptr, nullptr, 1, dstStride),
      [&](std::int32_t rows, const std::uint8_t* s, const detail::Target& t) {
        return pxl_convertRGB24ToGreyscale(width, rows, s, srcStride, redWeight, greenWeight,
                                           blueWeight, t.plane[0], t.stride);
      },
      parallelism);
}

// ---- YUV and RGB24 to planar RGB (pxl/yuv.h) ------------------------------

// Destination minimums are pxl_dstMinimum's (pxl/geometry.h), as the
// exports'.
inline std::uint32_t convertUYVYToRGB(std::int32_t width, std::int32_t height,
                                      const std::uint8_t* src, std::int32_t srcStride,
                                      std::uint8_t* dstR, std::uint8_t* dstG,
                                      std::uint8_t* dstB, std::int32_t dstStride,
                                      const Parallelism& parallelism = {}) {
  return detail::planeBands(pxl_convertUYVYToRGB, PXL_FORMAT_UYVY, width, height,
                            src, srcStride, dstR, dstG, dstB, dstStride, parallelism);
}

inline std::uint32_t convertUYYVYYToRGB(std::int32_t width, std::int32_t height,
                                        const std::uint8_t* src, std::int32_t srcStride,
                                        std::uint8_t* dstR, std::uint8_t* dstG,
                                        std::uint8_t* dstB, std::int32_t dstStride,
                                        const Parallelism& parallelism = {}) {
  return detail::planeBands(pxl_convertUYYVYYToRGB, PXL_FORMAT_UYYVYY, width, height,
                            src, srcStride, dstR, dstG, dstB, dstStride, parallelism);
}

inline std::uint32_t convertUYVToRGB(std::int32_t width, std::int32_t height,
                                     const std::uint8_t* src, std::int32_t srcStride,
                                     std::uint8_t* dstR, std::uint8_t* dstG, std::uint8_t* dstB,
                                     std::int32_t dstStride,
                                     const Parallelism& parallelism = {}) {
  return detail::planeBands(pxl_convertUYVToRGB, PXL_FORMAT_UYV, width, height,
                            src, srcStride, dstR, dstG, dstB, dstStride, parallelism);
}

inline std::uint32_t convertRGB24ToRGB(std::int32_t width, std::int32_t height,
                                       const std::uint8_t* src, std::int32_t srcStride,
                                       std::uint8_t* dstR, std::uint8_t* dstG,
                                       std::uint8_t* dstB, std::int32_t dstStride,
                                       const Parallelism& parallelism = {}) {
  return detail::planeBands(pxl_convertRGB24ToRGB, PXL_FORMAT_RGB24, width,
                            height, src, srcStride, dstR, dstG, dstB, dstStride, parallelism);
}

// ---- Bayer (pxl/bayer.h) ----------------------------------------------------

inline std::uint32_t convertBayer8ToGreyscaleTyped(
    std::int32_t width, std::int32_t height, const std::uint8_t* src, std::int32_t srcStride,
    std::int32_t patternType, double redWeight, double greenWeight, double blueWeight,
    std::uint8_t* dst, std::int32_t dstStride, const Parallelism& parallelism = {}) {
  return detail::bayerBands(
      width, height, src, srcStride, patternType,
      detail::bytePlanes(dst, nullptr, nullptr, nullptr, 1, dstStride), false,
      [&](std::int32_t w, std::int32_t rows, const std::uint8_t* s, std::int32_t sStride,
          std::int32_t type, const detail::Target& t) {
        return pxl_convertBayer8ToGreyscaleTyped(w, rows, s, sStride, type, redWeight,
                                                 greenWeight, blueWeight, t.plane[0], t.stride);
      },
      parallelism);
}

// Pattern type 0, as pxl_convertBayer8ToGreyscale.
inline std::uint32_t convertBayer8ToGreyscale(std::int32_t width, std::int32_t height,
                                              const std::uint8_t* src, std::int32_t srcStride,
                                              double redWeight, double greenWeight,
                                              double blueWeight, std::uint8_t* dst,
                                              std::int32_t dstStride,
                                              const Parallelism& parallelism = {}) {
  return convertBayer8ToGreyscaleTyped(width, height, src, srcStride, PXL_BAYER_UNTYPED_PATTERN,
                                       redWeight, greenWeight, blueWeight, dst, dstStride,
                                       parallelism);
}

inline std::uint32_t convertBayer8ToRGBTyped(std::int32_t width, std::int32_t height,
                                             const std::uint8_t* src, std::int32_t srcStride,
                                             std::int32_t patternType, std::uint8_t* dstR,
                                             std::uint8_t* dstG, std::uint8_t* dstB,
                                             std::int32_t dstStride,
                                             const Parallelism& parallelism = {}) {
  return detail::bayerBands(
      width, height, src, srcStride, patternType,
      detail::bytePlanes(dstR, dstG, dstB, nullptr, 3, dstStride), false,
      [](std::int32_t w, std::int32_t rows, const std::uint8_t* s, std::int32_t sStride,
         std::int32_t type, const detail::Target& t) {
        return pxl_convertBayer8ToRGBTyped(w, rows, s, sStride, type, t.plane[0], t.plane[1],
                                           t.plane[2], t.stride);
      },
      parallelism);
}

// Pattern type 0, as pxl_convertBayer8ToRGB.
inline std::uint32_t convertBayer8ToRGB(std::int32_t width, std::int32_t height,
                                        const std::uint8_t* src, std::int32_t srcStride,
                                        std::uint8_t* dstR, std::uint8_t* dstG,
                                        std::uint8_t* dstB, std::int32_t dstStride,
                                        const Parallelism& parallelism = {}) {
  return convertBayer8ToRGBTyped(width, height, src, srcStride, PXL_BAYER_UNTYPED_PATTERN, dstR,
                                 dstG, dstB, dstStride, parallelism);
}

// dstStride counts pels, as for the export.
inline std::uint32_t convertBayer8ToPacked16Typed(std::int32_t width, std::int32_t height,
                                                  const std::uint8_t* src,
                                                  std::int32_t srcStride,
                                                  std::int32_t patternType, std::uint16_t* dst,
                                                  std::int32_t dstStride,
                                                  const Parallelism& parallelism = {}) {
  return detail::bayerBands(
      width, height, src, srcStride, patternType,
      detail::Target{{reinterpret_cast<std::uint8_t*>(dst)}, 1, 2, dstStride}, true,
      [](std::int32_t w, std::int32_t rows, const std::uint8_t* s, std::int32_t sStride,
         std::int32_t type, const detail::Target& t) {
        return pxl_convertBayer8ToPacked16Typed(
            w, rows, s, sStride, type, reinterpret_cast<std::uint16_t*>(t.plane[0]), t.stride);
      },
      parallelism);
}

inline std::uint32_t convertBayer8ToPacked32Typed(std::int32_t width, std::int32_t height,
                                                  const std::uint8_t* src,
                                                  std::int32_t srcStride,
                                                  std::int32_t patternType, std::uint32_t* dst,
                                                  std::int32_t dstStride,
                                                  const Parallelism& parallelism = {}) {
  return detail::bayerBands(
      width, height, src, srcStride, patternType,
      detail::Target{{reinterpret_cast<std::uint8_t*>(dst)}, 1, 4, dstStride}, true,
      [](std::int32_t w, std::int32_t rows, const std::uint8_t* s, std::int32_t sStride,
         std::int32_t type, const detail::Target& t) {
        return pxl_convertBayer8ToPacked32Typed(
            w, rows, s, sStride, type, reinterpret_cast<std::uint32_t*>(t.plane[0]), t.stride);
      },
      parallelism);
}

// ---- White-balanced RGBI (pxl/whitebalance.h) -------------------------------

// Bands through pxl_convertBayer8ToWhiteBalancedRGBITypedChunk, each given
// its neighbour source rows; with one band the whole-image export is
// called. A set hook therefore sees the chunk export's name once per band.
inline std::uint32_t convertBayer8ToWhiteBalancedRGBITyped(
    std::int32_t width, std::int32_t height, const std::uint8_t* src, std::int32_t srcStride,
    std::int32_t patternType, double redGain, double greenGain, double blueGain,
    double redWeight, double greenWeight, double blueWeight, std::uint8_t* dstR,
    std::uint8_t* dstG, std::uint8_t* dstB, std::uint8_t* dstI, std::int32_t dstStride,
    const Parallelism& parallelism = {}) {
  const detail::Plan p =
      detail::planOf(parallelism, detail::frameBytes(std::int64_t{width} * 4, height));
  const std::int32_t count = detail::bandCount(p, height, 1);
  if (count == 1)
    return pxl_convertBayer8ToWhiteBalancedRGBITyped(
        width, height, src, srcStride, patternType, redGain, greenGain, blueGain, redWeight,
        greenWeight, blueWeight, dstR, dstG, dstB, dstI, dstStride);
  if (const std::uint32_t s =
          pxl_checkFormatGeometry(PXL_FORMAT_BAYER8, width, height, srcStride, dstStride))
    return s;
  {
    alignas(8) std::uint8_t one[4] = {};
    if (const std::uint32_t s = pxl_convertBayer8ToWhiteBalancedRGBITyped(
            1, 1, src, 1, patternType, redGain, greenGain, blueGain, redWeight, greenWeight,
            blueWeight, one, one + 1, one + 2, one + 3, 1))
      return s;
  }
  const detail::Target dst = detail::bytePlanes(dstR, dstG, dstB, dstI, 4, dstStride);
  const auto rowOf = [&](std::int32_t r) { return src + static_cast<std::int64_t>(r) * srcStride; };
  return detail::forEachBand(p, count, [&](std::int32_t k) {
    const std::int32_t first = detail::bandStart(height, k, count);
    const std::int32_t end = detail::bandStart(height, k + 1, count);
    const detail::Target t = dst.rowsFrom(first);
    return pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
        width, end - first, rowOf(first), first > 0 ? rowOf(first - 1) : nullptr,
        end < height ? rowOf(end) : nullptr, srcStride,
        pxl_patternTypeOfRow(patternType, first),
        redGain, greenGain, blueGain, redWeight, greenWeight, blueWeight, t.plane[0], t.plane[1],
        t.plane[2], t.plane[3], dstStride);
  });
}

// Pattern type 3, as pxl_convertBayer8ToWhiteBalancedRGBI.
inline std::uint32_t convertBayer8ToWhiteBalancedRGBI(
    std::int32_t width, std::int32_t height, const std::uint8_t* src, std::int32_t srcStride,
    double redGain, double greenGain, double blueGain, double redWeight, double greenWeight,
    double blueWeight, std::uint8_t* dstR, std::uint8_t* dstG, std::uint8_t* dstB,
    std::uint8_t* dstI, std::int32_t dstStride, const Parallelism& parallelism = {}) {
  return convertBayer8ToWhiteBalancedRGBITyped(width, height, src, srcStride,
                                               PXL_WHITEBALANCE_UNTYPED_PATTERN, redGain,
                                               greenGain, blueGain, redWeight, greenWeight,
                                               blueWeight, dstR, dstG, dstB, dstI, dstStride,
                                               parallelism);
}

#if PXL_BANDS_HAVE_THREADS
// ---- Pools (pxl/thread_pool.hpp) -------------------------------------------

using pxl::ThreadPool;

// Bands run on `pool`, at most `threads` of them at once (the caller's
// thread included; 0: as many as the pool has), cut as Parallelism's
// default cuts them for that many threads, or into `bands`. The pool must
// outlive the conversion.
//   pxl::ThreadPool pool(8);  // once
//   pxl::bands::convertBayer8ToRGB(..., pxl::bands::onPool(pool));
inline Parallelism onPool(ThreadPool& pool, unsigned threads = 0, unsigned bands = 0) {
  const unsigned most = threads == 0 ? pool.threads() : std::min(threads, pool.threads());
  return Parallelism(
      [&pool, most](std::size_t n, const Task& t) { pool.run(n, t, most); }, bands, most);
}

// Bands on the program's one pool (pxl::processPool): at most `threads`
// threads at once, the caller's included, 0 meaning one per processor
// (pxl::availableProcessors()). The first call asking for more threads
// than the pool has starts them; no other call starts a thread.
//   pxl::bands::convertBayer8ToRGB(..., pxl::bands::onProcessPool(4));
inline Parallelism onProcessPool(unsigned threads = 0, unsigned bands = 0) {
  return onPool(processPool(threads), threads == 0 ? availableProcessors() : threads, bands);
}
#endif  // PXL_BANDS_HAVE_THREADS

}  // namespace bands
}  // namespace pxl

#endif  // C++17
#endif  // PXL_BANDS_HPP
