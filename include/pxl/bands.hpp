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
//     So a band call gives the frame's values in all its rows except a
//     border row that is not also the frame's (the band's first row, unless
//     the band starts the frame, and its last row, unless it ends it). Each
//     such row is converted once more, in a window of three rows (four for
//     packed pels) of the frame in which it is an inner row, into scratch of
//     the band's own, and copied into place. A band or window that starts on
//     an odd row is given the pattern type of that row (type ^ 2). The
//     frame's row 0 and last row come from the band calls that start and
//     end the frame, except where such a band has a single row: that row is
//     then made in a window too, as the window's own first or last row.
//   - Path choice. The greyscale and planar paths agree byte for byte; the
//     packed paths round one mean differently, and the accelerated one takes
//     only calls of at least four rows. Every packed call of the layer has at
//     least four rows when the frame has, the same width, the same export
//     name for the hook and the same processor, so it takes the path the
//     one-call export takes. That assumes a hook that answers the same for
//     the same export name throughout the call. A set hook is called from
//     several threads at once, and more often than by the one call: once
//     for the check call below, once per band and once per window (for the
//     white-balanced family: the whole-image name for the check call, the
//     chunk name for each band).
//
// Writes. Each band writes only the bytes (pels) of its own rows that the
// one-call export writes, so no two threads write the same byte and nothing
// outside the frame's rows, or beyond their first width bytes (pels, plane
// bytes), is written. A band edge row is written twice by its own band's
// thread: first with the band call's border value, then with the frame's.
// Source rows are only read, also across band edges, and never outside the
// frame.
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
//   - A negative support-runtime status in a band (scratch creation inside
//     an export or of the band's window scratch, a copy, a pel constructor)
//     ends that band; the other bands still run to their end. The result is
//     the failing status of the first failing band by band order. Then every
//     band that did not fail holds exactly the one-call result in its rows;
//     the rows of a failed band hold whatever its calls had written before
//     the failure (its band call's partial rows, as the export documents
//     for a failing call, and possibly a band call's border value in an edge
//     row) and keep their old contents elsewhere.
//
// Threads. The layer keeps no pool and nothing between calls: by default a
// call starts up to threads - 1 std::threads and uses the caller's thread
// as well, each taking the next band until none is left; all are joined
// before the call returns. If a thread cannot be started, the bands run on
// the threads that did start (the caller's at least). Starting threads
// costs tens of microseconds each, and far more on a busy machine, which
// is as long as a whole full-HD conversion on many cores: a host that
// converts frame after frame passes an Executor of its own pool, or keeps
// a ThreadPool (at the end of this header) and passes pool.parallelism().
//
// Exceptions. The conversions return statuses; the only exceptions are a
// std::bad_alloc of the layer's own bookkeeping (a status per band, the
// band task), thrown before any band starts, and what an executor throws.
#ifndef PXL_BANDS_HPP
#define PXL_BANDS_HPP

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

// PXL_BANDS_HAVE_THREADS is 1 where the standard library has std::thread
// and 0 where it was built without it (MinGW-w64's win32 thread model with
// GCC 12 and older). Without it the layer runs the bands of a call without
// an executor one after another on the caller's thread (still the one-call
// result), and ThreadPool is not declared; executors work as everywhere.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#  define PXL_BANDS_HAVE_THREADS 0
#else
#  define PXL_BANDS_HAVE_THREADS 1
#  include <condition_variable>
#  include <mutex>
#  include <thread>
#endif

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

// How one call spreads its bands.
//   threads   threads of the layer's own, the caller's included; 0 means
//             std::thread::hardware_concurrency() (1 when unknown). With
//             an executor: the threads it runs tasks on, used only for the
//             band count below.
//   bands     bands to cut the frame into; 0 means one per thread, each of
//             at least 16 rows where the frame allows. A band count given
//             here is used as far as the frame's rows allow: at most one
//             band per row, and for packed pels at least four rows per band
//             (frames of fewer than four rows are then converted in one
//             call).
//   executor  when set, runs the bands instead of threads of the layer's
//             own (ThreadPool below is one).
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
};

namespace detail {

inline unsigned hardwareThreads() {
#if PXL_BANDS_HAVE_THREADS
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
#else
  return 1;
#endif
}

// Rows a band gets at least when the caller leaves the band count open:
// fewer rows per band would spend more on band edges than threads gain.
constexpr std::int32_t kDefaultBandRows = 16;

// Bands for a frame of `height` rows whose bands need `minimumRows` rows.
inline std::int32_t bandCount(const Parallelism& p, std::int32_t height,
                              std::int32_t minimumRows) {
  std::int64_t wanted = p.bands;
  std::int32_t rowsPerBand = minimumRows;
  if (wanted == 0) {
    wanted = p.threads == 0 ? hardwareThreads() : p.threads;
    rowsPerBand = std::max(rowsPerBand, kDefaultBandRows);
  }
  const std::int64_t most = std::max<std::int64_t>(1, height / rowsPerBand);
  return static_cast<std::int32_t>(std::min(wanted, most));
}

// First row of band k of n bands of a frame of `height` rows; bands differ
// by at most one row in height.
inline std::int32_t bandStart(std::int32_t height, std::int32_t k, std::int32_t n) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(height) * k / n);
}

inline void runBands(const Parallelism& p, std::int32_t count, const Task& task) {
  if (count == 1) {
    task(0);
    return;
  }
  if (p.executor) {
    p.executor(static_cast<std::size_t>(count), task);
    return;
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < static_cast<std::size_t>(count);) task(k);
  };
#if PXL_BANDS_HAVE_THREADS
  const unsigned threads = std::min<unsigned>(
      p.threads == 0 ? hardwareThreads() : p.threads, static_cast<unsigned>(count));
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
std::uint32_t forEachBand(const Parallelism& p, std::int32_t count, const Band& band) {
  std::vector<std::uint32_t> statuses(static_cast<std::size_t>(count), statusOk);
  runBands(p, count, [&](std::size_t k) {
    statuses[k] = band(static_cast<std::int32_t>(k));
  });
  for (const std::uint32_t s : statuses)
    if (s != statusOk) return s;
  return statusOk;
}

// The pattern type of a frame's row `row`: odd rows swap the row classes.
inline std::int32_t patternOfRow(std::int32_t patternType, std::int32_t row) {
  return patternType ^ ((row & 1) << 1);
}

// Geometry checks of every conversion, in the exports' order; the
// destination minimum is the family's.
inline std::uint32_t checkGeometry(std::int32_t width, std::int32_t height,
                                   std::int32_t srcStride, std::int32_t dstStride,
                                   std::int64_t dstMinimum) {
  if (width < 1) return errBadWidth;
  if (height < 1) return errBadHeight;
  if (srcStride < width) return errBadStride;
  if (dstStride < dstMinimum) return errBadStride;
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
// take theirs; released when the object goes.
class Scratch {
 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    if (created_) rt_byteVectorDestroy(&vector_);
  }
  std::int32_t create(std::int64_t bytes) {
    std::int32_t s = rt_byteVectorCreate(&vector_, bytes);
    if (s < 0) return s;
    created_ = true;
    return rt_byteVectorData(&vector_, &data_);
  }
  std::uint8_t* data() const { return data_; }

 private:
  rt_ByteVector vector_{};
  std::uint8_t* data_ = nullptr;
  bool created_ = false;
};

// A Bayer conversion of the export's own signature, bound to its weights:
// convert(width, rows, src, srcStride, patternType, target) with the
// target's stride as dstStride.
template <typename Convert>
std::uint32_t bayerBands(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                         std::int32_t srcStride, std::int32_t patternType, const Target& dst,
                         bool packed, const Convert& convert, const Parallelism& p) {
  const std::int32_t count = bandCount(p, height, packed ? 4 : 1);
  if (count == 1) return convert(width, height, src, srcStride, patternType, dst);

  if (const std::uint32_t s = checkGeometry(width, height, srcStride, dst.stride, width))
    return s;
  {
    // The family's checks, by the export itself on one pel.
    alignas(8) std::uint8_t one[4][8] = {};
    Target probe{{one[0], one[1], one[2], one[3]}, dst.planes, dst.pelBytes, 1};
    if (const std::uint32_t s = convert(1, 1, src, 1, patternType, probe)) return s;
  }

  // A row that is a border row of its band call is made again as an inner
  // row of a window: three rows, four for packed pels so that the window
  // takes the path the frame takes (the frame has at least four rows here).
  const std::int32_t windowRows = std::min(height, packed ? 4 : 3);
  const std::int64_t rowBytes = static_cast<std::int64_t>(width) * dst.pelBytes;
  const std::int64_t planeBytes = rowBytes * windowRows;
  const auto rowOf = [&](std::int32_t r) { return src + static_cast<std::int64_t>(r) * srcStride; };

  return forEachBand(p, count, [&](std::int32_t k) -> std::uint32_t {
    const std::int32_t first = bandStart(height, k, count);
    const std::int32_t end = bandStart(height, k + 1, count);
    if (const std::uint32_t s = convert(width, end - first, rowOf(first), srcStride,
                                        patternOfRow(patternType, first), dst.rowsFrom(first)))
      return s;

    std::int32_t edges[2];
    int edgeCount = 0;
    if (first > 0) edges[edgeCount++] = first;
    if (end < height && (end - 1 != first || first == 0)) edges[edgeCount++] = end - 1;
    if (edgeCount == 0) return statusOk;

    Scratch scratch;
    if (const std::int32_t s = scratch.create(planeBytes * dst.planes); s < 0)
      return static_cast<std::uint32_t>(s);
    Target window{{}, dst.planes, dst.pelBytes, width};
    for (int i = 0; i < dst.planes; ++i) window.plane[i] = scratch.data() + planeBytes * i;

    for (int e = 0; e < edgeCount; ++e) {
      const std::int32_t row = edges[e];
      const std::int32_t top = std::clamp(row - 1, 0, height - windowRows);
      if (const std::uint32_t s = convert(width, windowRows, rowOf(top), srcStride,
                                          patternOfRow(patternType, top), window))
        return s;
      const Target into = dst.rowsFrom(row);
      for (int i = 0; i < dst.planes; ++i)
        std::memcpy(into.plane[i], window.plane[i] + rowBytes * (row - top),
                    static_cast<std::size_t>(rowBytes));
    }
    return statusOk;
  });
}

// Rows that convert independently (YUV and RGB24): each band is one call.
// convert(rows, src, target) converts `rows` rows from src into target.
template <typename Convert>
std::uint32_t rowBands(std::int32_t width, std::int32_t height, const std::uint8_t* src,
                       std::int32_t srcStride, const Target& dst, std::int64_t dstMinimum,
                       const Convert& convert, const Parallelism& p) {
  const std::int32_t count = bandCount(p, height, 1);
  if (count == 1) return convert(height, src, dst);
  if (const std::uint32_t s = checkGeometry(width, height, srcStride, dst.stride, dstMinimum))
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

// Pixels per greyscale row, the destination minimum of each format.
inline std::int64_t uyvyPixels(std::int32_t width) { return width / 2; }
inline std::int64_t uyyvyyPixels(std::int32_t width) {
  return 2 * static_cast<std::int64_t>(width) / 3;
}
inline std::int64_t threeBytePixels(std::int32_t width) { return width / 3; }

inline std::uint32_t greyBands(ToGrey export_, std::int64_t dstMinimum, std::int32_t width,
                               std::int32_t height, const std::uint8_t* src,
                               std::int32_t srcStride, std::uint8_t* dst,
                               std::int32_t dstStride, const Parallelism& p) {
  return rowBands(width, height, src, srcStride,
                  bytePlanes(dst, nullptr, nullptr, nullptr, 1, dstStride), dstMinimum,
                  [&](std::int32_t rows, const std::uint8_t* s, const Target& t) {
                    return export_(width, rows, s, srcStride, t.plane[0], t.stride);
                  },
                  p);
}

inline std::uint32_t planeBands(ToPlanes export_, std::int64_t dstMinimum, std::int32_t width,
                                std::int32_t height, const std::uint8_t* src,
                                std::int32_t srcStride, std::uint8_t* dstR, std::uint8_t* dstG,
                                std::uint8_t* dstB, std::int32_t dstStride,
                                const Parallelism& p) {
  return rowBands(width, height, src, srcStride,
                  bytePlanes(dstR, dstG, dstB, nullptr, 3, dstStride), dstMinimum,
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
  return detail::greyBands(pxl_convertUYVYToGreyscale, detail::uyvyPixels(width), width,
                           height, src, srcStride, dst, dstStride, parallelism);
}

inline std::uint32_t convertUYYVYYToGreyscale(std::int32_t width, std::int32_t height,
                                              const std::uint8_t* src, std::int32_t srcStride,
                                              std::uint8_t* dst, std::int32_t dstStride,
                                              const Parallelism& parallelism = {}) {
  return detail::greyBands(pxl_convertUYYVYYToGreyscale, detail::uyyvyyPixels(width), width,
                           height, src, srcStride, dst, dstStride, parallelism);
}

inline std::uint32_t convertUYVToGreyscale(std::int32_t width, std::int32_t height,
                                           const std::uint8_t* src, std::int32_t srcStride,
                                           std::uint8_t* dst, std::int32_t dstStride,
                                           const Parallelism& parallelism = {}) {
  return detail::greyBands(pxl_convertUYVToGreyscale, detail::threeBytePixels(width), width,
                           height, src, srcStride, dst, dstStride, parallelism);
}

inline std::uint32_t convertRGB24ToGreyscale(std::int32_t width, std::int32_t height,
                                             const std::uint8_t* src, std::int32_t srcStride,
                                             double redWeight, double greenWeight,
                                             double blueWeight, std::uint8_t* dst,
                                             std::int32_t dstStride,
                                             const Parallelism& parallelism = {}) {
  return detail::rowBands(
      width, height, src, srcStride,
      detail::bytePlanes(dst, nullptr, nullptr, nullptr, 1, dstStride),
      detail::threeBytePixels(width),
      [&](std::int32_t rows, const std::uint8_t* s, const detail::Target& t) {
        return pxl_convertRGB24ToGreyscale(width, rows, s, srcStride, redWeight, greenWeight,
                                           blueWeight, t.plane[0], t.stride);
      },
      parallelism);
}

// ---- YUV and RGB24 to planar RGB (pxl/yuv.h) ------------------------------

// The UYYVYY destination minimum is floor(2 * width / 3), as the export's.
inline std::uint32_t convertUYVYToRGB(std::int32_t width, std::int32_t height,
                                      const std::uint8_t* src, std::int32_t srcStride,
                                      std::uint8_t* dstR, std::uint8_t* dstG,
                                      std::uint8_t* dstB, std::int32_t dstStride,
                                      const Parallelism& parallelism = {}) {
  return detail::planeBands(pxl_convertUYVYToRGB, detail::uyvyPixels(width), width, height,
                            src, srcStride, dstR, dstG, dstB, dstStride, parallelism);
}

inline std::uint32_t convertUYYVYYToRGB(std::int32_t width, std::int32_t height,
                                        const std::uint8_t* src, std::int32_t srcStride,
                                        std::uint8_t* dstR, std::uint8_t* dstG,
                                        std::uint8_t* dstB, std::int32_t dstStride,
                                        const Parallelism& parallelism = {}) {
  return detail::planeBands(pxl_convertUYYVYYToRGB, detail::uyyvyyPixels(width), width, height,
                            src, srcStride, dstR, dstG, dstB, dstStride, parallelism);
}

inline std::uint32_t convertUYVToRGB(std::int32_t width, std::int32_t height,
                                     const std::uint8_t* src, std::int32_t srcStride,
                                     std::uint8_t* dstR, std::uint8_t* dstG, std::uint8_t* dstB,
                                     std::int32_t dstStride,
                                     const Parallelism& parallelism = {}) {
  return detail::planeBands(pxl_convertUYVToRGB, detail::threeBytePixels(width), width, height,
                            src, srcStride, dstR, dstG, dstB, dstStride, parallelism);
}

inline std::uint32_t convertRGB24ToRGB(std::int32_t width, std::int32_t height,
                                       const std::uint8_t* src, std::int32_t srcStride,
                                       std::uint8_t* dstR, std::uint8_t* dstG,
                                       std::uint8_t* dstB, std::int32_t dstStride,
                                       const Parallelism& parallelism = {}) {
  return detail::planeBands(pxl_convertRGB24ToRGB, detail::threeBytePixels(width), width,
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
  return convertBayer8ToGreyscaleTyped(width, height, src, srcStride, 0, redWeight, greenWeight,
                                       blueWeight, dst, dstStride, parallelism);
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
  return convertBayer8ToRGBTyped(width, height, src, srcStride, 0, dstR, dstG, dstB, dstStride,
                                 parallelism);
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
  const std::int32_t count = detail::bandCount(parallelism, height, 1);
  if (count == 1)
    return pxl_convertBayer8ToWhiteBalancedRGBITyped(
        width, height, src, srcStride, patternType, redGain, greenGain, blueGain, redWeight,
        greenWeight, blueWeight, dstR, dstG, dstB, dstI, dstStride);
  if (const std::uint32_t s = detail::checkGeometry(width, height, srcStride, dstStride, width))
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
  return detail::forEachBand(parallelism, count, [&](std::int32_t k) {
    const std::int32_t first = detail::bandStart(height, k, count);
    const std::int32_t end = detail::bandStart(height, k + 1, count);
    const detail::Target t = dst.rowsFrom(first);
    return pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
        width, end - first, rowOf(first), first > 0 ? rowOf(first - 1) : nullptr,
        end < height ? rowOf(end) : nullptr, srcStride, detail::patternOfRow(patternType, first),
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
  return convertBayer8ToWhiteBalancedRGBITyped(width, height, src, srcStride, 3, redGain,
                                               greenGain, blueGain, redWeight, greenWeight,
                                               blueWeight, dstR, dstG, dstB, dstI, dstStride,
                                               parallelism);
}

#if PXL_BANDS_HAVE_THREADS
// ---- A pool of threads the caller keeps -------------------------------------

// Threads that live as long as the pool object, for hosts that convert
// frame after frame: starting threads for every call costs more than the
// conversion of a full-HD frame takes on many cores. The pool is the
// caller's own object; the layer keeps nothing. Pass pool.parallelism() to
// any conversion of this header:
//   pxl::bands::ThreadPool pool;  // once
//   pxl::bands::convertBayer8ToRGB(..., pool.parallelism());
// run() is an Executor. It may be called from several threads at once (say
// one per camera); the calls share the pool's threads, and the thread that
// calls run() works on its own call's tasks as well, so every call makes
// progress. Tasks must not throw. The pool must outlive every run().
class ThreadPool {
 public:
  // `threads` counts the thread that calls run(): the pool starts
  // threads - 1 of its own; 0 means std::thread::hardware_concurrency().
  // If a thread cannot be started, the pool keeps those that did start.
  explicit ThreadPool(unsigned threads = 0) {
    const unsigned n = threads == 0 ? detail::hardwareThreads() : threads;
    try {
      workers_.reserve(n - 1);
      for (unsigned t = 1; t < n; ++t) workers_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
  ~ThreadPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The pool's threads and the caller's.
  unsigned threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

  // Runs task(0) to task(count - 1) and returns when all have finished.
  void run(std::size_t count, const Task& task) {
    if (count == 0) return;
    Job job(&task, count);
    std::unique_lock<std::mutex> lock(mutex_);
    open_.push_back(&job);
    wake_.notify_all();
    while (job.next < job.count) take(job, lock);
    job.finished.wait(lock, [&] { return job.done == job.count; });
  }

  // One band per thread of the pool (or `bands`), run on the pool.
  Parallelism parallelism(unsigned bands = 0) {
    return Parallelism([this](std::size_t n, const Task& t) { run(n, t); }, bands, threads());
  }

 private:
  struct Job {
    Job(const Task* t, std::size_t n) : task(t), count(n) {}
    const Task* task;
    std::size_t count;
    std::size_t next = 0;  // the next task to hand out
    std::size_t done = 0;  // tasks finished
    std::condition_variable finished;
  };

  // Runs the job's next task; called and returns with the lock held. The
  // job leaves the open list with its last task handed out, and the caller
  // of run() is woken, under the lock, when its last task has finished.
  void take(Job& job, std::unique_lock<std::mutex>& lock) {
    const std::size_t k = job.next++;
    if (job.next == job.count) open_.erase(std::find(open_.begin(), open_.end(), &job));
    lock.unlock();
    (*job.task)(k);
    lock.lock();
    if (++job.done == job.count) job.finished.notify_all();
  }

  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !open_.empty(); });
      if (stop_) return;
      take(*open_.front(), lock);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job*> open_;  // jobs with tasks not yet handed out, oldest first
  bool stop_ = false;
  std::vector<std::thread> workers_;
};
#endif  // PXL_BANDS_HAVE_THREADS

}  // namespace bands
}  // namespace pxl

#endif  // PXL_BANDS_HPP
