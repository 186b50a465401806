// Band-parallel raw conversions: one frame of pxl/raw.h converted on
// several threads, byte for byte the result of one pxlraw_convert call.
//
// Header only, C++17. pxl::bands::convertRaw takes pxlraw_convert's
// records plus a Parallelism (pxl/bands.hpp: the same type, pools and
// executors as the other conversions of the band layer), splits the output
// into horizontal bands of rows and converts each band on its own thread
// with one pxlraw_convertRows call on the band's rows. No symbol is added
// to libpxlraw; the layer needs libpxlraw and libpxlrt, which pxl::raw
// (and pkg-config's pxlraw) link, and std::thread (Threads::Threads in
// CMake, -pthread elsewhere).
//
// Exactness. pxlraw_convertRows writes the rows it is given exactly as one
// pxlraw_convert of the whole frame writes them, reading the source rows
// next to its band where the frame has them. So the output written is
// exactly that of one pxlraw_convert call, for every packing, depth,
// pattern, output format, option and band count; the bytes are the same on
// every path the library may take, so a hook that answers differently for
// the two names still changes nothing.
//
// Writes. Each band writes only its own output rows, and of them only what
// pxlraw_convert writes (the first width pels of each plane's row), so no
// two threads write the same byte and nothing else is touched. Source rows
// are only read, also across band edges, and never outside the frame.
// Parallelism::stores is not used: the library writes the rows itself.
//
// Statuses, the same as pxlraw_convert's:
//   - With one band, pxlraw_convert is simply called on the whole frame:
//     its status is the result. That is also what happens when a record
//     pointer is null or a record too short to hold the fields the layer
//     reads (the source's width and height, the output's format), so the
//     layer never reads past a caller's record.
//   - With more bands, every check of pxlraw_convert runs before any band
//     starts, in the library's order and by the library itself: the layer
//     calls pxlraw_convertRows on the records with a row count of 0, which
//     runs all of pxlraw_convert's checks and, when they pass, answers
//     errBadHeight for the empty row range without reading, writing or
//     calling the support runtime. Any other answer is the result; nothing
//     of the output is written then and no band starts.
//   - A failure in a band (a negative support-runtime status of the
//     library's scratch creation) ends that band; the other bands still run
//     to their end. The result is the status of the first failing band by
//     band order; every band that did not fail holds exactly the one-call
//     result in its rows, and a failed band's rows hold what its call had
//     written, as raw.h documents for a failing call.
//
// Hook. A set rt_optimizationInhibitedHook is handed "pxlraw_convert" by
// the one-band call, and "pxlraw_convertRows" once per band otherwise (the
// row-count-0 check call ends before it), from several threads at once.
//
// Threads and bands: as for the other conversions of pxl/bands.hpp (its
// "Threads" and Parallelism). With the band count left open and no
// executor, the layer starts at most one thread (the caller's included) per
// kOwnThreadBytes (16 MiB) of output, all planes together, so smaller frames
// are one pxlraw_convert call on the caller's thread; four bands per thread
// of at least 16 rows each where the frame allows. A band count given is
// used as far as the frame's rows allow (at most one band per row).
//
// Exceptions: as pxl/bands.hpp's (a std::bad_alloc of the layer's own
// bookkeeping before any band starts, and what an executor throws).
#ifndef PXL_RAW_BANDS_HPP
#define PXL_RAW_BANDS_HPP

#if (defined(_MSVC_LANG) && _MSVC_LANG < 201703L) || \
    (!defined(_MSVC_LANG) && defined(__cplusplus) && __cplusplus < 201703L)
#  error "pxl/raw_bands.hpp needs C++17 or later"
#else

#include <cstddef>
#include <cstdint>

#include "pxl/bands.hpp"
#include "pxl/raw.h"

namespace pxl {
namespace bands {

namespace detail {

// Bytes one output pel takes in all planes together; 0 for a format that
// is none of raw.h's (the library refuses it).
inline std::int64_t rawPelBytes(std::int32_t format) {
  switch (format) {
    case PXLRAW_FORMAT_SAMPLES16:
    case PXLRAW_FORMAT_GREY16: return 2;
    case PXLRAW_FORMAT_PLANES16:
    case PXLRAW_FORMAT_RGB48: return 6;
    case PXLRAW_FORMAT_GREY8: return 1;
    case PXLRAW_FORMAT_PLANES8:
    case PXLRAW_FORMAT_RGB24:
    case PXLRAW_FORMAT_BGR24: return 3;
    case PXLRAW_FORMAT_RGBA32:
    case PXLRAW_FORMAT_BGRA32: return 4;
    default: return 0;
  }
}

// Whether a record pointer is set and its structSize covers the bytes up
// to `end`, the end of the last field the layer reads.
template <typename Record>
bool holds(const Record* record, std::size_t end) {
  return record != nullptr && record->structSize >= end;
}

}  // namespace detail

// pxlraw_convert(source, options, output) in bands of rows (see above).
inline std::uint32_t convertRaw(const pxlraw_Source* source, const pxlraw_Options* options,
                                const pxlraw_Output* output,
                                const Parallelism& parallelism = {}) {
  if (!detail::holds(source, offsetof(pxlraw_Source, height) + sizeof source->height) ||
      !detail::holds(output, offsetof(pxlraw_Output, format) + sizeof output->format))
    return pxlraw_convert(source, options, output);
  const std::int32_t width = source->width;
  const std::int32_t height = source->height;
  const std::int64_t rowBytes =
      width < 1 ? 0 : std::int64_t{width} * detail::rawPelBytes(output->format);
  const detail::Plan p = detail::planOf(parallelism, detail::frameBytes(rowBytes, height));
  const std::int32_t count = detail::bandCount(p, height, 1);
  if (count == 1) return pxlraw_convert(source, options, output);

  // Every check of pxlraw_convert, by the library: an empty row range
  // passes them all and is then refused with errBadHeight (height is at
  // least 2 here, so that status cannot come from the height check).
  if (const std::uint32_t s = pxlraw_convertRows(source, options, output, 0, 0);
      s != errBadHeight && s != statusOk)
    return s;

  return detail::forEachBand(p, count, [&](std::int32_t k) {
    const std::int32_t first = detail::bandStart(height, k, count);
    const std::int32_t end = detail::bandStart(height, k + 1, count);
    return pxlraw_convertRows(source, options, output, first, end - first);
  });
}

}  // namespace bands
}  // namespace pxl

#endif  // C++17
#endif  // PXL_RAW_BANDS_HPP
