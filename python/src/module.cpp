// The pxl._pxl extension: one function per conversion over NumPy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>

#include "arrays.hpp"
#include "integers.hpp"
#include "library.hpp"
#include "raw.hpp"
#include "threads.hpp"
#include "pxl/geometry.h"
#include "pxl/pxl.h"
#include "pxl/version.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace pxlpy {
namespace {

using Triple = std::array<double, 3>;
// Red, green and blue in that order, which is how w[0], w[1] and w[2] are handed to the exports.
// They add up to exactly 1 (0.299 + 0.587 + 0.114), so the default meets the sum rule that
// kBalanceDoc states for the intensity plane.
constexpr Triple kLumaWeights{0.299, 0.587, 0.114};
// Red, green, blue order, like the weights; it reaches the library as gains[0] to gains[2].
constexpr Triple kUnitGains{1.0, 1.0, 1.0};

// The element type of the greyscale rows, built once when the extension is loaded. bayerToPacked
// makes its own from its Pel type instead.
const ElementType kBytes = elementType<std::uint8_t>("uint8");

// ---- Pattern types ---------------------------------------------------------

// None (the export's own default), a name or a number (an int, a NumPy
// integer or any object with __index__). Numbers go to the library
// unchanged, so one outside 0 to 3 is its errBadPatternType; one outside
// its 32-bit range is a ValueError.
bool patternType(py::object pattern, std::int32_t& type) {
  // Returning false leaves type untouched, so what the caller stored beforehand is the default: 0
  // (GRBG) in the greyscale, RGB and packed conversions, 3 (GBRG) in the RGBI ones. A caller must
  // therefore initialise type before this call.
  if (pattern.is_none()) return false;
  // Names are handled before the number check below, because a str has no __index__ and would be
  // refused there.
  if (py::isinstance<py::str>(pattern)) {
    std::string name = py::str(pattern);
    // The cast to unsigned char is required: toupper is undefined for negative values other than
    // EOF, and the bytes of a non-ASCII name are negative where char is signed. With it, 'rggb'
    // and 'Rggb' both become 'RGGB'.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The position in this array is the library's number for the pattern, so the order must not
    // change: 'RGGB' is found at index 1 and gives type 1, 'GBRG' at index 3 gives type 3.
    static constexpr std::array<const char*, 4> kNames{"GRBG", "RGGB", "BGGR", "GBRG"};
    for (std::size_t k = 0; k < kNames.size(); ++k)
      if (name == kNames[k]) {
        type = static_cast<std::int32_t>(k);
        return true;
      }
    // The message quotes the caller's own spelling from pattern, not the upper-cased copy in name.
    valueError("pattern must be 'RGGB', 'GRBG', 'GBRG', 'BGGR' or 0 to 3, not '" +
               std::string(py::str(pattern)) + "'");
  }
  // bool is a subclass of int and passes PyIndex_Check, so without the first test True would be
  // taken for pattern 1. integerValue refuses bools as well, but checking here lets the message
  // mention that names are accepted.
  if (PyBool_Check(pattern.ptr()) || !PyIndex_Check(pattern.ptr()))
    typeError("pattern must be a name such as 'RGGB' or a number, not " +
              std::string(py::str(py::type::handle_of(pattern).attr("__name__"))));
  // The limits are those of the 32-bit parameter, not of the four patterns: 7 passes through and
  // is answered by the library's status, while 2**31 stops here with a ValueError. The range also
  // guarantees that the cast loses nothing.
  type = static_cast<std::int32_t>(integerValue(pattern, "pattern",
                                                std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()));
  // True means that the caller chose the pattern, even when the number equals the default. It
  // selects the typed export and the name quoted in errors.
  return true;
}

// ---- YUV and RGB24 rows ----------------------------------------------------

// The band layer's conversions: with Parallelism(1, 1) exactly one call of
// the export of the same name.
using Parallelism = pxl::bands::Parallelism;
using RowsToGrey = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*,
                                     std::int32_t, std::uint8_t*, std::int32_t,
                                     const Parallelism&);
using RowsToPlanes = std::uint32_t (*)(std::int32_t, std::int32_t, const std::uint8_t*,
                                       std::int32_t, std::uint8_t*, std::uint8_t*,
                                       std::uint8_t*, std::int32_t, const Parallelism&);

// A row's output pixels and plane bytes by the library's own rules
// (pxl/geometry.h); a width beyond 32 bits is refused as geometry() does.
std::int64_t rowPixels(std::int32_t format, std::int64_t width) {
  // Source widths count bytes, the result counts pixels: a UYVY row of 640 bytes gives 320.
  return pxl_rowPixels(format, toInt32(width, "a row of"));
}
// The bytes written per plane row, which can be fewer than dstMinimum asks for between rows.
std::int64_t planarRowPixels(std::int32_t format, std::int64_t width) {
  return pxl_planarRowPixels(format, toInt32(width, "a row of"));
}
// The smallest distance between plane rows that the library accepts for this source width; it
// becomes the minStride of PlanarOutput.
std::int64_t dstMinimum(std::int32_t format, std::int64_t width) {
  return pxl_dstMinimum(format, toInt32(width, "a row of"));
}

// Greyscale rows of rowPixels(format, width) bytes into out or a new array.
template <class Call>
py::object greyscale(const char* exportName, py::object src, const SourceKind& kind,
                     py::object out, std::int32_t format, bool portable,
                     Call call) {
  // The shape and type checks, the allocation and the narrowing in geometry all come before
  // convert, because they work with Python objects and raise Python errors, which needs the GIL.
  SourceRows rows = sourceRows(src, "src", kind);
  const std::int64_t width = rowPixels(format, rows.width);
  // The last two arguments are the row's width and its stride; they are equal here, so a new array
  // has no gap between rows, while an out= array may have a larger stride, which target.stride
  // then reports.
  TargetRows target = out.is_none()
                          ? allocateRows(kBytes, rows.height, width, width)
                          : targetRows(out, "out", kBytes, rows.height, width, width);
  const Geometry g = geometry(rows, target.stride);
  // The lambda runs without the GIL, so it may use only numbers and raw pointers. The arrays
  // behind those pointers stay alive through rows, target and the by-value parameters. The
  // references it captures are valid because convert returns before this frame ends.
  convert(exportName, g, portable, [&] { return call(g, rows.data, target.data); });
  return target.array;
}

// Planes of `written` bytes a row, whose stride is at least minStride.
template <class Call>
py::object planar(const char* exportName, const SourceRows& rows, py::object out,
                  py::object layout, int planes, std::int64_t written,
                  std::int64_t minStride, bool portable, Call call) {
  // Settles the layout and either checks out= or allocates. All planes share the one stride that
  // output.stride() reports, since the exports take a single dstStride.
  PlanarOutput output(out, layout, planes, rows.height, written, minStride);
  const Geometry g = geometry(rows, output.stride());
  convert(exportName, g, portable, [&] {
    const std::uint32_t status = call(g, output);
    // Interleaving belongs inside the lambda so that it too runs without the GIL. It is skipped on
    // failure, when the rows hold no finished planes, and the status still goes back to convert,
    // which raises it.
    if (status == statusOk) output.interleave(0, rows.height);
    return status;
  });
  // Asked for only after convert has taken the GIL back, as it hands out a Python object.
  return output.result();
}

// Shared body of the three YUV-to-greyscale functions. exportName is used only in error messages;
// convertRows does the work, and format must describe the same byte layout because the output
// width is computed from it.
py::object rowsToGrey(const char* exportName, RowsToGrey convertRows,
                      std::int32_t format, py::object src,
                      py::object out, const Integer& threadsArgument) {
  const std::int64_t threads = threadCount(threadsArgument);
  // These conversions offer no portable argument, so false is given both here and to greyscale.
  const Parallelism p = parallelism(threads, false);
  return greyscale(exportName, src, kPackedRows, out, format, false,
                   [&](const Geometry& g, const std::uint8_t* from, std::uint8_t* to) {
                     return convertRows(g.width, g.height, from, g.srcStride, to,
                                        g.dstStride, p);
                   });
}

// Shared body of the functions that split packed rows into three planes. kind decides which source
// shapes are accepted, format how many pixels a row of bytes holds.
py::object rowsToPlanes(const char* exportName, RowsToPlanes convertRows,
                        std::int32_t format, const SourceKind& kind, py::object src,
                        py::object out, py::object layout, const Integer& threadsArgument) {
  const std::int64_t threads = threadCount(threadsArgument);
  const Parallelism p = parallelism(threads, false);
  SourceRows rows = sourceRows(src, "src", kind);
  // Width written and minimum stride are passed separately because they differ for UYYVYY. A
  // source row of 640 bytes writes 4 * (640 // 6) = 424 pixels, but the plane rows must lie at
  // least 2 * 640 // 3 = 426 bytes apart. Using the first number for both would allocate planes
  // that the library refuses.
  return planar(exportName, rows, out, layout, 3, planarRowPixels(format, rows.width),
                dstMinimum(format, rows.width), false,
                [&](const Geometry& g, const PlanarOutput& o) {
                  return convertRows(g.width, g.height, rows.data, g.srcStride,
                                     o.plane(0), o.plane(1), o.plane(2), g.dstStride, p);
                });
}

// ---- Bayer mosaics ---------------------------------------------------------

// The untyped exports are the typed ones with the default pattern type,
// which the band layer calls for them; one call (threads=1) of an untyped
// conversion calls the untyped export itself.
bool throughTyped(bool typed, std::int64_t threads) { return typed || threads != 1; }

// The thread count is converted first and the pattern second, so a bad threads value is reported
// before a bad pattern, and both before src is looked at.
py::object bayerToGreyscale(py::object src, py::object pattern, const Triple& w,
                            py::object out, bool portable, const Integer& threadsArgument) {
  const std::int64_t threads = threadCount(threadsArgument);
  // portable is used twice: here for the band layer, and through greyscale for convert, whose
  // PortableScope sets the flag of the calling thread only.
  const Parallelism p = parallelism(threads, portable);
  // 0 is GRBG, the untyped export's default. It is really used when pattern is None and threads is
  // not 1, since the typed band function then runs with this value.
  std::int32_t type = 0;
  const bool typed = patternType(pattern, type);
  // With pattern None and threads 4 the typed band function runs with type 0, yet an error still
  // names the untyped export, because the name follows typed and not the route taken. threads 0
  // goes this way too, even if only one processor is available.
  if (throughTyped(typed, threads))
    return greyscale(typed ? "pxl_convertBayer8ToGreyscaleTyped" : "pxl_convertBayer8ToGreyscale",
                     src, kMosaic, out, PXL_FORMAT_BAYER8, portable,
                     [&](const Geometry& g, const std::uint8_t* from, std::uint8_t* to) {
                       return pxl::bands::convertBayer8ToGreyscaleTyped(
                           g.width, g.height, from, g.srcStride, type, w[0], w[1], w[2], to,
                           g.dstStride, p);
                     });
  // Reached only with pattern None and threads 1, so neither type nor p is used.
  return greyscale("pxl_convertBayer8ToGreyscale", src, kMosaic, out, PXL_FORMAT_BAYER8,
                   portable, [&](const Geometry& g, const std::uint8_t* from, std::uint8_t* to) {
                     return pxl_convertBayer8ToGreyscale(g.width, g.height, from, g.srcStride,
                                                         w[0], w[1], w[2], to, g.dstStride);
                   });
}

// A mosaic has one byte per pixel and each plane gets one byte per pixel too, so rows.width serves
// as source width, bytes written and minimum stride.
py::object bayerToRGB(py::object src, py::object pattern, py::object out,
                      py::object layout, bool portable, const Integer& threadsArgument) {
  const std::int64_t threads = threadCount(threadsArgument);
  const Parallelism p = parallelism(threads, portable);
  SourceRows rows = sourceRows(src, "src", kMosaic);
  std::int32_t type = 0;
  const bool typed = patternType(pattern, type);
  return planar(typed ? "pxl_convertBayer8ToRGBTyped" : "pxl_convertBayer8ToRGB", rows, out,
                layout, 3, rows.width, rows.width, portable,
                [&](const Geometry& g, const PlanarOutput& o) {
                  // The route is chosen inside the lambda, which is possible without the GIL
                  // because typed and threads are plain values by now. Both branches fill the same
                  // three planes, so PlanarOutput need not know which one ran.
                  return throughTyped(typed, threads)
                             ? pxl::bands::convertBayer8ToRGBTyped(
                                   g.width, g.height, rows.data, g.srcStride, type, o.plane(0),
                                   o.plane(1), o.plane(2), g.dstStride, p)
                               : pxl_convertBayer8ToRGB(g.width, g.height, rows.data,
                                                        g.srcStride, o.plane(0), o.plane(1),
                                                        o.plane(2), g.dstStride);
                });
}

// Pel, dtypeName and convertRows must agree on the element: Pel sets the pointer type given to the
// export, while dtypeName is the name that goes with it on the Python side.
template <class Pel, class Export>
py::object bayerToPacked(const char* exportName, const char* dtypeName, Export convertRows,
                         py::object src, py::object pattern, py::object out, bool portable,
                         const Integer& threadsArgument) {
  const std::int64_t threads = threadCount(threadsArgument);
  const Parallelism p = parallelism(threads, portable);
  SourceRows rows = sourceRows(src, "src", kMosaic);
  std::int32_t type = 0;
  // The result can be ignored because this conversion uses the typed export alone: for None, type
  // keeps its 0 and the export gets GRBG explicitly.
  patternType(pattern, type);
  const ElementType pels = elementType<Pel>(dtypeName);
  // Width and stride are given in pels, not bytes: for a mosaic 640 pixels wide the array has 640
  // elements a row, whether they are uint16 or uint32.
  TargetRows target = out.is_none()
                          ? allocateRows(pels, rows.height, rows.width, rows.width)
                          : targetRows(out, "out", pels, rows.height, rows.width, rows.width);
  const Geometry g = geometry(rows, target.stride);
  convert(exportName, g, portable, [&] {
    // target.data is a byte pointer whatever the element type, hence the cast to the type the
    // export expects.
    return convertRows(g.width, g.height, rows.data, g.srcStride, type,
                       reinterpret_cast<Pel*>(target.data), g.dstStride, p);
  });
  return target.array;
}

// ---- White-balanced RGBI ---------------------------------------------------

py::object bayerToRGBI(py::object src, py::object pattern, const Triple& gains,
                       const Triple& w, py::object out, py::object layout, bool portable,
                       const Integer& threadsArgument) {
  const std::int64_t threads = threadCount(threadsArgument);
  const Parallelism p = parallelism(threads, portable);
  SourceRows rows = sourceRows(src, "src", kMosaic);
  // 3 is GBRG, unlike the 0 of the other Bayer conversions. The value matters for pattern None
  // with threads other than 1, where the typed band function must give what the untyped export
  // gives; 0 would swap colours.
  std::int32_t type = 3;
  const bool typed = patternType(pattern, type);
  return planar(typed ? "pxl_convertBayer8ToWhiteBalancedRGBITyped"
                      : "pxl_convertBayer8ToWhiteBalancedRGBI",
                rows, out, layout, 4, rows.width, rows.width, portable,
                [&](const Geometry& g, const PlanarOutput& o) {
                  // For None and one thread the second branch is taken and type is not passed at
                  // all. The gains come before the weights in both calls; all six are doubles, so
                  // the compiler would not notice a swap.
                  return throughTyped(typed, threads)
                             ? pxl::bands::convertBayer8ToWhiteBalancedRGBITyped(
                                   g.width, g.height, rows.data, g.srcStride, type, gains[0],
                                   gains[1], gains[2], w[0], w[1], w[2], o.plane(0),
                                   o.plane(1), o.plane(2), o.plane(3), g.dstStride, p)
                               : pxl_convertBayer8ToWhiteBalancedRGBI(
                                     g.width, g.height, rows.data, g.srcStride, gains[0],
                                     gains[1], gains[2], w[0], w[1], w[2], o.plane(0),
                                     o.plane(1), o.plane(2), o.plane(3), g.dstStride);
                });
}

// Converts a band in one call on the calling thread, with the neighbouring rows supplied from
// outside. The band should start at an even row because a Bayer pattern repeats every two rows:
// cut at an odd row, an RGGB image starts with its G B row and would have to be described as GBRG.
py::object bayerToRGBIChunk(py::object src, py::object above, py::object below,
                            py::object pattern, const Triple& gains, const Triple& w,
                            py::object out, py::object layout, bool portable) {
  SourceRows rows = sourceRows(src, "src", kMosaic);
  // Both neighbours are checked against the band's own width. Only raw pointers come back, so
  // above and below, held by value until the function returns, keep that memory alive while the
  // GIL is released.
  const std::uint8_t* rowAbove = neighbourRow(above, "row_above", rows.width);
  const std::uint8_t* rowBelow = neighbourRow(below, "row_below", rows.width);
  std::int32_t type = 3;
  const bool typed = patternType(pattern, type);
  return planar(typed ? "pxl_convertBayer8ToWhiteBalancedRGBITypedChunk"
                      : "pxl_convertBayer8ToWhiteBalancedRGBIChunk",
                rows, out, layout, 4, rows.width, rows.width, portable,
                [&](const Geometry& g, const PlanarOutput& o) {
                  // Without a threads argument typed alone decides, so the initial 3 in type never
                  // reaches the library here.
                  return typed ? pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
                                     g.width, g.height, rows.data, rowAbove, rowBelow,
                                     g.srcStride, type, gains[0], gains[1], gains[2], w[0],
                                     w[1], w[2], o.plane(0), o.plane(1), o.plane(2),
                                     o.plane(3), g.dstStride)
                               : pxl_convertBayer8ToWhiteBalancedRGBIChunk(
                                     g.width, g.height, rows.data, rowAbove, rowBelow,
                                     g.srcStride, gains[0], gains[1], gains[2], w[0], w[1],
                                     w[2], o.plane(0), o.plane(1), o.plane(2), o.plane(3),
                                     g.dstStride);
                });
}

// A frame converted while it arrives: the record, and the arrays whose
// memory it points into, kept together for as long as the object lives.
class RGBIPartial {
 public:
  // The only way to make an instance, since the constructor is private. It checks src and out,
  // builds the object and then lets the library fill the record; no pixel is converted yet.
  static std::unique_ptr<RGBIPartial> begin(py::object src, py::object pattern,
                                            const Triple& gains, const Triple& w,
                                            py::object out, py::object layout,
                                            bool openHeight) {
    SourceRows rows = sourceRows(src, "src", kMosaic);
    // Must come before the moves below, as it still reads rows.height and rows.width.
    PlanarOutput output(out, layout, 4, rows.height, rows.width, rows.width);
    // Plain new is needed because make_unique cannot reach the private constructor. The unique_ptr
    // owns the object from here on, so it is freed if init throws.
    std::unique_ptr<RGBIPartial> partial(
        new RGBIPartial(std::move(rows), std::move(output), openHeight));
    // Runs after the construction so that the library gets its pointers from the members that will
    // own the memory, and writes its record straight into state_.
    partial->init(pattern, gains, w);
    return partial;
  }

  // Converts what can be converted with rows 0 to lastRow present.
  std::int64_t update(const Integer& lastRowArgument, bool isLast,
                      const Integer& checkRowArgument, bool portable) {
    // Negative rows down to the 32-bit minimum are let through for the library to judge. last_row
    // may go up to the 64-bit maximum because it is clamped below; check_row is passed on
    // unclamped and must fit 32 bits.
    constexpr std::int64_t kLeast = std::numeric_limits<std::int32_t>::min();
    const std::int64_t lastRow = integerValue(lastRowArgument, "last_row", kLeast,
                                              std::numeric_limits<std::int64_t>::max());
    const std::int64_t checkRow = integerValue(checkRowArgument, "check_row", kLeast,
                                               std::numeric_limits<std::int32_t>::max());
    // In known height the library takes a last row past the image as the
    // last one; in open height nothing bounds it but the array.
    if (open_ && lastRow >= rows_.height)
      valueError("last_row " + std::to_string(lastRow) + " lies beyond the " +
                 std::to_string(rows_.height) + " rows of src");
    // With 480 rows, a last_row of 10000 becomes 480, which still counts as past the end. The
    // narrowing cannot overflow: init already put the height through 32 bits, and kLeast bounds
    // the other side. In open height the check above leaves nothing to clamp.
    const std::int32_t last = toInt32(std::min(lastRow, rows_.height), "last_row");
    const auto check = static_cast<std::int32_t>(checkRow);
    // In known height reaching the last row is what ends the run: with 480 rows, 479 or more is
    // final and is_last has no say. In open height only is_last ends it.
    const bool final = open_ ? isLast : last >= rows_.height - 1;
    std::uint32_t status;
    {
      // The GIL is released before the mutex is taken, so a thread waiting for another update does
      // not stall the interpreter. Destruction runs in reverse: the mutex is unlocked before the
      // GIL is taken back. Locking first would let one thread hold the mutex while waiting for the
      // GIL and another hold the GIL while waiting for the mutex, a deadlock.
      py::gil_scoped_release release;
      std::lock_guard<std::mutex> lock(mutex_);
      PortableScope scope(portable);
      // Has to be read before the call, which advances lastRowDone. A value of 0 stands for
      // nothing converted yet, so the range then starts at row 0 and not at row 1.
      const std::int64_t first = state_.lastRowDone ? state_.lastRowDone + 1 : 0;
      status = pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(last, isLast ? 1 : 0,
                                                                    check, &state_);
      if (status == statusOk) {
        // One past the last finished row. If lastRowDone goes from 9 to 17, first is 10 and end is
        // 18, so rows 10 to 17 are new. A final update does not move lastRowDone, so its end comes
        // from last: with 480 rows and last 480, min(480, 479) + 1 = 480.
        const std::int64_t end =
            final ? std::min<std::int64_t>(last, rows_.height - 1) + 1
                  : (state_.lastRowDone ? state_.lastRowDone + 1 : 0);
        // Starting at first keeps out the rows that earlier updates finished: in the 'hwc' layout
        // a row's planes are rearranged within the row, and a second pass would scramble pixels
        // already in place. Nothing is done when the update converted no new row.
        if (end > first) output_.interleave(first, end);
        // The maximum keeps the count from going back when a later call yields a smaller end.
        rowsDone_ = std::max(rowsDone_, end);
        if (final) done_ = true;
      }
    }
    // Raised only after the block has ended, because building the exception needs the GIL. The
    // message quotes last_row as the caller gave it, not the clamped value.
    if (status != statusOk)
      raiseStatus(status, "pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing",
                  "last_row " + std::to_string(lastRow) + ", check_row " +
                      std::to_string(checkRow));
    // The running total since begin, not the number of rows this call converted.
    return rowsDone_;
  }

  // A count, so the last complete row is rowsDone() - 1.
  std::int64_t rowsDone() const { return rowsDone_; }
  bool done() const { return done_; }
  // Read directly from the library's record; it stays at its earlier value after the final update,
  // when rowsDone() already covers the whole frame.
  std::int32_t lastRowDone() const { return state_.lastRowDone; }
  py::object result() const { return output_.result(); }
  py::object source() const { return rows_.array; }

 private:
  // Takes over both arguments by move, so the references to the arrays pass to this object.
  RGBIPartial(SourceRows rows, PlanarOutput output, bool openHeight)
      : rows_(std::move(rows)), output_(std::move(output)), open_(openHeight) {}

  // Hands the library the source, the planes, the gains and the weights once. update later passes
  // nothing but the record and row numbers, so everything else a conversion needs has to be stored
  // in state_ here.
  void init(py::object pattern, const Triple& gains, const Triple& w) {
    // Also proves that the buffer's height fits 32 bits, which update relies on when it narrows
    // last_row.
    Geometry g = geometry(rows_, output_.stride());
    // -1 tells the library that the height is open. g keeps the real height of the buffer, so that
    // is what an error message quotes.
    const std::int32_t height = open_ ? -1 : g.height;
    std::int32_t type = 3;
    const bool typed = patternType(pattern, type);
    const char* name = typed ? "pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing"
                             : "pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing";
    // Portable is false because nothing is converted here; each update chooses its own path.
    convert(name, g, false, [&] {
      return typed ? pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
                         g.width, height, rows_.data, g.srcStride, type, gains[0], gains[1],
                         gains[2], w[0], w[1], w[2], output_.plane(0), output_.plane(1),
                         output_.plane(2), output_.plane(3), g.dstStride, &state_)
                   : pxl_initWhiteBalancedBayer8ToRGBIPartialPRocessing(
                         g.width, height, rows_.data, g.srcStride, gains[0], gains[1],
                         gains[2], w[0], w[1], w[2], output_.plane(0), output_.plane(1),
                         output_.plane(2), output_.plane(3), g.dstStride, &state_);
    });
  }

  // Owns the reference to the frame whose memory state_ points into, so it has to live as long as
  // the record does. The caller goes on writing rows into that memory between updates.
  SourceRows rows_;
  // Owns the planes that state_ points into, and does the interleaving after each update.
  PlanarOutput output_;
  // True when the height is unknown; fixed at begin, as the library was told so in init.
  bool open_;
  // Value-initialised, so lastRowDone is 0 before the library first writes to it. update changes
  // it with mutex_ held.
  RGBIPartialState state_{};
  // Serialises updates. The GIL cannot do this, as it is released during the conversion, and two
  // overlapping calls would advance the same record and interleave the same rows.
  std::mutex mutex_;
  std::int64_t rowsDone_ = 0;
  // Set by a successful final update and never cleared; a failing one leaves it as it was.
  bool done_ = false;
};

}  // namespace
}  // namespace pxlpy

namespace pxlpy {
namespace {

// The source and out= of every conversion, after the kind's shapes.
constexpr const char* kPackedRowsDoc = R"(

src: uint8 rows, 2-D (rows, bytes) or 3-D (rows, pixels, channels) with
each row one run of bytes.)";

// Picked by sourceDoc for rgb24_to_rgb and named directly for rgb24_to_greyscale.
constexpr const char* kRGB24Doc = R"(

src: uint8 rows, 2-D (rows, bytes) or 3-D (rows, pixels, 3) with each row
one run of bytes; other channel counts are refused with ValueError.)";

constexpr const char* kMosaicDoc = R"(

src: the uint8 mosaic, 2-D (rows, pixels) or 3-D (rows, pixels, 1) with
each row one run of bytes; other channel counts are refused with
ValueError.)";

// Begins with a single line break and so continues the paragraph before it; the parts that open
// with an empty line start a new one. It therefore has to follow one of the source texts in a list
// of parts.
constexpr const char* kRowsDoc = R"(
Any row stride, so slices and views convert in place without a copy. An
array of no rows or of empty rows is passed on as it is, and the library's
status for the zero height or width is raised (pxl.Error). Returns a new
array, or writes into out= (shape checked, strides honoured) and returns
it.)";

constexpr const char* kPlanarDoc = R"(

layout: 'planes' (default: a tuple of 2-D arrays), 'chw' (one array of
shape (planes, rows, width)) or 'hwc' (one (rows, width, planes) array,
interleaved; the only layout the library cannot write directly, so each
row's planes are written side by side in that row and then interleaved, or
in scratch when the array's pixels are not packed). out= may be a sequence
of planes sharing one row stride, or a 'chw' or 'hwc' array; its shape
then picks the layout. A shape that is both (rows, width and the plane
count all equal) is read in the layout given, 'chw' when none is.)";

constexpr const char* kPatternDoc = R"(

pattern: 'GRBG', 'RGGB', 'BGGR', 'GBRG' (any case) or the library's number
0, 1, 2, 3 (an int, a NumPy integer or any object with __index__; other
numbers within 32 bits are the library's errBadPatternType, numbers beyond
them a ValueError).)";

// Continues kPatternDoc and must come right after it. The packed conversions leave it out, as they
// call the typed export even for None.
constexpr const char* kUntypedDoc = R"(
None calls the untyped export, whose pattern is the library's default.)";

// Also continues the pattern paragraph, so it comes after kPatternDoc or kUntypedDoc.
constexpr const char* kPortableDoc = R"(
portable=True runs the library's portable path for this call only (other
threads are not affected).)";

// Left out for bayer_to_rgbi_chunk, which takes no threads argument.
constexpr const char* kThreadsDoc = R"(

threads: 1 (default) converts in one call of the library; N > 1 converts
the frame by horizontal bands on at most N threads, the calling one
included, and 0 on one per processor this process may run on; never more
threads than those processors. Bands have at least 16 rows where the frame
allows, so small frames use fewer threads. The threads come from one pool
of the process, started by the first such call and kept until exit, so a
call starts none. The result and any error are exactly those of one call.
A negative count, or one beyond 32 bits, is a ValueError.)";

// Compares addresses, not contents, so kind must refer to the shared constant itself. A copy of
// kRGB24Pixels would match neither test and get the text for packed rows.
const char* sourceDoc(const SourceKind& kind) {
  return &kind == &kRGB24Pixels ? kRGB24Doc : &kind == &kMosaic ? kMosaicDoc : kPackedRowsDoc;
}

// Joins the parts without separators, as each brings its own line breaks. The callers pass c_str()
// of the temporary result, which lives until the end of the m.def statement; that is enough
// because pybind11 copies docstrings.
std::string doc(const char* head, std::initializer_list<const char*> parts) {
  std::string text = head;
  for (const char* part : parts) text += part;
  return text;
}

}  // namespace
}  // namespace pxlpy

PYBIND11_MODULE(_pxl, m) {
  using namespace pxlpy;
  m.doc() = "pxl conversions on NumPy arrays (the compiled part of the pxl package).";
  // Comes before the functions are registered: raiseStatus builds its exception from errorType,
  // which is null until now, and portable=True has no effect before the hook is installed. If the
  // exception type cannot be created, this throws and the import fails.
  initLibrary(m);
  addRaw(m.def_submodule("_raw", "Raw sensor frames (libpxlraw), shown as the module pxl.raw."));

  m.attr("__version__") = PXL_VERSION_STRING;
  m.def(
      "status_name",
      [](const Integer& status) {
        // The range check makes the cast exact: -1 raises a ValueError instead of turning into
        // 0xFFFFFFFF.
        return statusName(static_cast<std::uint32_t>(
            integerValue(status, "status", 0, std::numeric_limits<std::uint32_t>::max())));
      },
      "status"_a,
      "The name of a status (an unsigned 32-bit code), as the C library's "
      "pxl_statusName writes it: the library's own names ('statusOk', "
      "'errBadStride', ...), 'support-runtime failure 0x80010002' for a failure "
      "of the support runtime, 'not a pxl status 0x00000001' for any other code.");
  // The codes as plain module attributes, to be compared with the status attribute of a caught
  // pxl.Error.
  m.attr("statusOk") = statusOk;
  m.attr("errBadWidth") = errBadWidth;
  m.attr("errBadHeight") = errBadHeight;
  m.attr("errBadStride") = errBadStride;
  m.attr("errNegativeWeight") = errNegativeWeight;
  m.attr("errWeightSum") = errWeightSum;
  m.attr("errBadPatternType") = errBadPatternType;
  m.attr("errIntensityWeightSum") = errIntensityWeightSum;
  m.attr("errRowNotReached") = errRowNotReached;

  // Packed YUV and RGB24 rows; src's width counts bytes.
  struct GreyRows {
    const char* name;
    // Appears only in error messages; the call itself goes through convertRows.
    const char* exportName;
    RowsToGrey convertRows;
    // Has to match convertRows, since the output width follows from it: 12 bytes are 6 pixels as
    // UYVY but 8 as UYYVYY.
    std::int32_t format;
    const char* summary;
  };
  for (const GreyRows& f : {
           GreyRows{"uyvy_to_greyscale", "pxl_convertUYVYToGreyscale",
                    pxl::bands::convertUYVYToGreyscale, PXL_FORMAT_UYVY,
                    "UYVY rows to greyscale: bytes // 2 pixels a row."},
           GreyRows{"uyyvyy_to_greyscale", "pxl_convertUYYVYYToGreyscale",
                    pxl::bands::convertUYYVYYToGreyscale, PXL_FORMAT_UYYVYY,
                    "UYYVYY rows to greyscale: 2 * bytes // 3 pixels a row."},
           GreyRows{"uyv_to_greyscale", "pxl_convertUYVToGreyscale",
                    pxl::bands::convertUYVToGreyscale, PXL_FORMAT_UYV,
                    "UYV rows to greyscale: bytes // 3 pixels a row."},
       }) {
    // The lambda captures f by value because the table is a temporary that is gone after the loop,
    // while the Python function lives as long as the module.
    m.def(
        f.name,
        [f](py::object src, py::object out, const Integer& threadsArgument) {
          return rowsToGrey(f.exportName, f.convertRows, f.format, src, out, threadsArgument);
        },
        "src"_a, py::kw_only(), "out"_a = py::none(), "threads"_a = 1,
        doc(f.summary, {kPackedRowsDoc, kRowsDoc, kThreadsDoc}).c_str());
  }
  m.def(
      "rgb24_to_greyscale",
      [](py::object src, const Triple& w, py::object out, const Integer& threadsArgument) {
        // Nested so that threads is checked before greyscale looks at src, the same order as in
        // rowsToGrey.
        const Parallelism p = parallelism(threadCount(threadsArgument), false);
        // Registered apart from the table above because it takes weights, which the RowsToGrey
        // signature has no room for. A row of 1920 bytes gives 640 pixels.
        return greyscale("pxl_convertRGB24ToGreyscale", src, kRGB24Pixels, out,
                         PXL_FORMAT_RGB24, false,
                         [&](const Geometry& g, const std::uint8_t* from, std::uint8_t* to) {
                           return pxl::bands::convertRGB24ToGreyscale(
                               g.width, g.height, from, g.srcStride, w[0], w[1], w[2], to,
                               g.dstStride, p);
                         });
      },
      "src"_a, "weights"_a = kLumaWeights, py::kw_only(), "out"_a = py::none(),
      "threads"_a = 1,
      doc("RGB24 rows to greyscale with weights (red, green, blue), default "
          "(0.299, 0.587, 0.114); bytes // 3 pixels a row.",
          {kRGB24Doc, kRowsDoc, kThreadsDoc})
          .c_str());

  struct PlanarRows {
    const char* name;
    const char* exportName;
    RowsToPlanes convertRows;
    std::int32_t format;
    // A pointer rather than a copy, because sourceDoc recognises the kind by its address.
    const SourceKind* kind;
    const char* summary;
  };
  for (const PlanarRows& f : {
           PlanarRows{"uyvy_to_rgb", "pxl_convertUYVYToRGB", pxl::bands::convertUYVYToRGB,
                      PXL_FORMAT_UYVY, &kPackedRows,
                      "UYVY rows to planar RGB: bytes // 2 pixels a row."},
           PlanarRows{"uyyvyy_to_rgb", "pxl_convertUYYVYYToRGB", pxl::bands::convertUYYVYYToRGB,
                      PXL_FORMAT_UYYVYY, &kPackedRows,
                      "UYYVYY rows to planar RGB: 4 * (bytes // 6) pixels a row; the "
                      "library wants plane rows at least 2 * bytes // 3 apart, which "
                      "new arrays have (a view shows the written pixels)."},
           PlanarRows{"uyv_to_rgb", "pxl_convertUYVToRGB", pxl::bands::convertUYVToRGB,
                      PXL_FORMAT_UYV, &kPackedRows,
                      "UYV rows to planar RGB: bytes // 3 pixels a row."},
           PlanarRows{"rgb24_to_rgb", "pxl_convertRGB24ToRGB", pxl::bands::convertRGB24ToRGB,
                      PXL_FORMAT_RGB24, &kRGB24Pixels,
                      "Interleaved RGB24 rows split into planes: bytes // 3 pixels a row."},
       }) {
    // As above, f is copied into the lambda; the kind pointer in that copy leads to the shared
    // constant and not into the table, so it stays valid after the loop.
    m.def(
        f.name,
        [f](py::object src, py::object out, py::object layout, const Integer& threadsArgument) {
          return rowsToPlanes(f.exportName, f.convertRows, f.format, *f.kind, src, out,
                              layout, threadsArgument);
        },
        "src"_a, py::kw_only(), "out"_a = py::none(), "layout"_a = py::none(),
        "threads"_a = 1,
        doc(f.summary, {sourceDoc(*f.kind), kRowsDoc, kPlanarDoc, kThreadsDoc}).c_str());
  }

  // The names are matched to the C++ parameters by position, so both lists must keep the same
  // order; kw_only() stands for no parameter and makes those after it keyword-only. weights
  // accepts a sequence of exactly three numbers, as pybind11 refuses another length for std::array
  // with a TypeError.
  m.def("bayer_to_greyscale", &bayerToGreyscale, "src"_a, "pattern"_a = py::none(),
        "weights"_a = kLumaWeights, py::kw_only(), "out"_a = py::none(),
        "portable"_a = false, "threads"_a = 1,
        doc("An 8-bit Bayer mosaic demosaiced to greyscale with weights (red, green, "
            "blue), default (0.299, 0.587, 0.114); pattern None is GRBG.",
            {kMosaicDoc, kRowsDoc, kPatternDoc, kUntypedDoc, kPortableDoc, kThreadsDoc})
            .c_str());
  m.def("bayer_to_rgb", &bayerToRGB, "src"_a, "pattern"_a = py::none(), py::kw_only(),
        "out"_a = py::none(), "layout"_a = py::none(), "portable"_a = false, "threads"_a = 1,
        doc("An 8-bit Bayer mosaic demosaiced to planar RGB; pattern None is GRBG.",
            {kMosaicDoc, kRowsDoc, kPlanarDoc, kPatternDoc, kUntypedDoc, kPortableDoc,
             kThreadsDoc})
            .c_str());
  // A lambda pins the template to one element type and export, so Python sees only the arguments
  // that a caller may choose.
  m.def(
      "bayer_to_packed16",
      [](py::object src, py::object pattern, py::object out, bool portable,
         const Integer& threadsArgument) {
        // std::uint16_t, "uint16" and the 16-bit export have to change together, as nothing in the
        // code compares them.
        return bayerToPacked<std::uint16_t>("pxl_convertBayer8ToPacked16Typed", "uint16",
                                            pxl::bands::convertBayer8ToPacked16Typed, src,
                                            pattern, out, portable, threadsArgument);
      },
      "src"_a, "pattern"_a = py::none(), py::kw_only(), "out"_a = py::none(),
      "portable"_a = false, "threads"_a = 1,
      doc("An 8-bit Bayer mosaic to 5-6-5 RGB pels, a uint16 array (rows, width); "
          "pattern None is GRBG. out= rows must lie a whole number of pels apart.",
          {kMosaicDoc, kRowsDoc, kPatternDoc, kPortableDoc, kThreadsDoc})
          .c_str());
  m.def(
      "bayer_to_packed32",
      [](py::object src, py::object pattern, py::object out, bool portable,
         const Integer& threadsArgument) {
        return bayerToPacked<std::uint32_t>("pxl_convertBayer8ToPacked32Typed", "uint32",
                                            pxl::bands::convertBayer8ToPacked32Typed, src,
                                            pattern, out, portable, threadsArgument);
      },
      "src"_a, "pattern"_a = py::none(), py::kw_only(), "out"_a = py::none(),
      "portable"_a = false, "threads"_a = 1,
      doc("An 8-bit Bayer mosaic to (R << 16) | (G << 8) | B pels, a uint32 array "
          "(rows, width); pattern None is GRBG.",
          {kMosaicDoc, kRowsDoc, kPatternDoc, kPortableDoc, kThreadsDoc})
          .c_str());

  // Names GBRG where the other Bayer functions say GRBG; it matches the 3 that bayerToRGBI and
  // RGBIPartial::init start from.
  constexpr const char* kBalanceDoc = R"(

gains: (red, green, blue) white-balance gains, default (1, 1, 1); weights:
the intensity plane's (red, green, blue) weights, default (0.299, 0.587,
0.114); they must sum to 1 within 0.01. Four planes: red, green, blue,
intensity. pattern None is GBRG, the untyped export's.)";
  m.def("bayer_to_rgbi", &bayerToRGBI, "src"_a, "pattern"_a = py::none(),
        "gains"_a = kUnitGains, "weights"_a = kLumaWeights, py::kw_only(),
        "out"_a = py::none(), "layout"_a = py::none(), "portable"_a = false,
        "threads"_a = 1,
        doc("A white-balanced Bayer mosaic to red, green, blue and intensity planes.",
            {kBalanceDoc, kMosaicDoc, kRowsDoc, kPlanarDoc, kPatternDoc, kUntypedDoc,
             kPortableDoc, kThreadsDoc})
            .c_str());
  // Both neighbouring rows default to None, so without them the band is treated as a whole image
  // with edges above and below.
  m.def("bayer_to_rgbi_chunk", &bayerToRGBIChunk, "src"_a, "row_above"_a = py::none(),
        "row_below"_a = py::none(), "pattern"_a = py::none(), "gains"_a = kUnitGains,
        "weights"_a = kLumaWeights, py::kw_only(), "out"_a = py::none(),
        "layout"_a = py::none(), "portable"_a = false,
        doc("A band of rows of a larger mosaic to white-balanced RGBI planes. "
            "row_above and row_below are the mosaic's rows just above and below the "
            "band (1-D uint8 of the band's width), or None at the image's edges; a "
            "band starting at an even row with the image's pattern gives exactly "
            "those rows of bayer_to_rgbi of the whole image.",
            {kBalanceDoc, kMosaicDoc, kRowsDoc, kPlanarDoc, kPatternDoc, kUntypedDoc,
             kPortableDoc})
            .c_str());

  // No constructor is registered, so Python code gets an instance only through begin, which
  // returns it with the record already initialised. pybind11 holds it in a unique_ptr, matching
  // what begin returns; the frame and planes are released with the object.
  py::class_<RGBIPartial>(m, "RGBIPartial",
                          "White-balanced RGBI of a frame converted while it arrives.\n\n"
                          "p = RGBIPartial.begin(frame, ...) converts nothing; each\n"
                          "p.update(last_row) converts what rows 0 to last_row allow\n"
                          "(each converted row needs its lower neighbour, so up to two\n"
                          "rows wait); the final update (last_row reaching the last row,\n"
                          "or is_last=True with open_height=True) converts the rest.\n"
                          "Rows 0 to rows_done - 1 of the result are complete and may\n"
                          "be read between updates; at the end the result is exactly\n"
                          "bayer_to_rgbi of the whole frame. The object keeps the\n"
                          "frame and the planes alive; the caller fills frame rows in\n"
                          "place (it is read where it lies, never copied).")
      .def_static("begin", &RGBIPartial::begin, "src"_a, "pattern"_a = py::none(),
                  "gains"_a = kUnitGains, "weights"_a = kLumaWeights, py::kw_only(),
                  "out"_a = py::none(), "layout"_a = py::none(), "open_height"_a = false,
                  "Starts a run on src, the whole frame's buffer (rows fill in later). "
                  "With open_height=True the frame's height is not known: the update "
                  "with is_last=True is the final one, and src's rows bound last_row. "
                  "pattern, gains, weights, out and layout as in bayer_to_rgbi.")
      .def("update", &RGBIPartial::update, "last_row"_a, "is_last"_a = false,
           py::kw_only(), "check_row"_a = 0, "portable"_a = false,
           "Converts the rows that rows 0 to last_row allow and returns rows_done. "
           "check_row: raise pxl.Error(errRowNotReached) unless a previous update "
           "reached that row. is_last counts in open-height mode only.")
      .def_property_readonly("rows_done", &RGBIPartial::rowsDone,
                             "Rows of the result that are complete.")
      .def_property_readonly("done", &RGBIPartial::done,
                             "True once the final update converted the last rows.")
      .def_property_readonly("last_row_done", &RGBIPartial::lastRowDone,
                             "The record's lastRowDone: the last row of the latest "
                             "non-final update that converted rows (0 before any).")
      .def_property_readonly("result", &RGBIPartial::result,
                             "The output planes (in the layout chosen at begin).")
      .def_property_readonly("source", &RGBIPartial::source, "The frame being read.");
}
