// The pxl.raw submodule: raw sensor frames of 8 to 16 bits per sample, in
// the packings cameras deliver, converted by libpxlraw (pxl/raw.h) from
// NumPy arrays into NumPy arrays.
#include "raw.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "arrays.hpp"
#include "integers.hpp"
#include "library.hpp"
#include "threads.hpp"
#include "pxl/raw.h"
#include "pxl/raw_bands.hpp"

namespace py = pybind11;
using namespace pybind11::literals;

namespace pxlpy {
namespace {

using Triple = std::array<double, 3>;
// These are the grey_weights default in addRaw. They sum to 1, so equal red, green and blue give a
// grey of the same value.
constexpr Triple kLumaWeights{0.299, 0.587, 0.114};
// The limits are held in 64 bits because integerValue takes its range that way. Values checked
// against them can then be cast to 32 bits without loss.
constexpr std::int64_t kInt32Least = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Most = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kUint32Most = std::numeric_limits<std::uint32_t>::max();

// ---- Names of the library's values ----------------------------------------

struct Name {
  // Must be written in lower case: namedValue lowers the caller's text before comparing, so an
  // entry with a capital would never match.
  const char* name;
  std::int32_t value;
};
// One table serves both directions: namedValue searches it for arguments and addRaw publishes it
// as a dict. A new entry therefore reaches both, and also the list in the error message.
constexpr Name kPackings[] = {
    {"8bit", PXLRAW_PACKING_8BIT}, {"16le", PXLRAW_PACKING_16LE},
    {"16le_msb", PXLRAW_PACKING_16LE_MSB}, {"csi2", PXLRAW_PACKING_CSI2},
    {"pfnc", PXLRAW_PACKING_PFNC}, {"gige12", PXLRAW_PACKING_GIGE12}};
constexpr Name kPatterns[] = {{"grbg", PXLRAW_PATTERN_GRBG}, {"rggb", PXLRAW_PATTERN_RGGB},
                              {"bggr", PXLRAW_PATTERN_BGGR}, {"gbrg", PXLRAW_PATTERN_GBRG},
                              {"mono", PXLRAW_MONOCHROME}};
constexpr Name kFormats[] = {
    {"samples16", PXLRAW_FORMAT_SAMPLES16}, {"grey16", PXLRAW_FORMAT_GREY16},
    {"planes16", PXLRAW_FORMAT_PLANES16},   {"rgb48", PXLRAW_FORMAT_RGB48},
    {"grey8", PXLRAW_FORMAT_GREY8},         {"planes8", PXLRAW_FORMAT_PLANES8},
    {"rgb24", PXLRAW_FORMAT_RGB24},         {"bgr24", PXLRAW_FORMAT_BGR24},
    {"rgba32", PXLRAW_FORMAT_RGBA32},       {"bgra32", PXLRAW_FORMAT_BGRA32}};
constexpr Name kScales[] = {{"native", PXLRAW_SCALE_NATIVE}, {"full", PXLRAW_SCALE_FULL}};

// N is deduced from the table, so an entry can be added without keeping a count anywhere.
template <std::size_t N>
py::dict namesDict(const Name (&names)[N]) {
  py::dict d;
  for (const Name& n : names) d[n.name] = n.value;
  return d;
}

// A value given by name (any case) or by number; numbers within 32 bits
// go to the library unchanged, so that it refuses the unknown ones.
template <std::size_t N>
std::int32_t namedValue(py::handle object, const char* what, const Name (&names)[N]) {
  if (py::isinstance<py::str>(object)) {
    std::string name = py::str(object);
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes of non-ASCII UTF-8 text can be where char is signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string known;
    // The list of known names grows as the search goes on. It is complete only when no entry
    // matched, which is the one case that uses it.
    for (const Name& n : names) {
      if (name == n.name) return n.value;
      known += std::string(known.empty() ? "'" : ", '") + n.name + "'";
    }
    // Quotes the caller's own spelling, not the lowered copy. valueError has to throw here, or the
    // text would go on to integerValue as if it were a number.
    valueError(std::string(what) + " must be one of " + known + " or a number, not '" +
               std::string(py::str(object)) + "'");
  }
  return static_cast<std::int32_t>(integerValue(object, what, kInt32Least, kInt32Most));
}

// ---- Sources ----------------------------------------------------------------

// The bits of a packing when bits= is not given: its only depth, or 16 for
// the 16-bit containers; the library's default for a packing it does not
// know (which it then refuses).
std::int32_t defaultBits(std::int32_t packing) {
  switch (packing) {
    case PXLRAW_PACKING_16LE:
    case PXLRAW_PACKING_16LE_MSB: return 16;
    case PXLRAW_PACKING_GIGE12: return 12;
    case PXLRAW_PACKING_CSI2:
    case PXLRAW_PACKING_PFNC:
      // These packings come in three depths and nothing in the array tells which, so guessing
      // would misread the samples. As with the other valueError calls, control must not come back,
      // or the case would run into the default of 8.
      valueError("bits= is needed for the csi2 and pfnc packings (10, 12 or 14)");
    default: return 8;
  }
}

// The most samples a row of `bytes` bytes holds in whole groups of the
// packing; the byte count itself for a packing or depth the library
// refuses anyway.
std::int64_t widthOfRow(std::int64_t bytes, std::int32_t packing, std::int32_t bits) {
  switch (packing) {
    case PXLRAW_PACKING_16LE:
    case PXLRAW_PACKING_16LE_MSB: return bytes / 2;
    case PXLRAW_PACKING_CSI2:
    case PXLRAW_PACKING_PFNC:
    case PXLRAW_PACKING_GIGE12:
      if (bits == 10 || bits == 12 || bits == 14) {
        // A group is the fewest samples that fill whole bytes: 2 x 12 bits are 3 bytes, 4 x 10
        // bits are 5 and 4 x 14 bits are 7.
        const std::int64_t group = bits == 12 ? 2 : 4;
        // The first division counts the samples that fit, the second and the product drop those of
        // an unfinished group. A row of 13 bytes at 10 bits gives 104 / 10 = 10, then 10 / 4 * 4 =
        // 8 samples.
        return bytes * 8 / bits / group * group;
      }
      return bytes;
    default: return bytes;
  }
}

// Written like a Python tuple, to match what the caller sees in a.shape: (480, 640) for two axes,
// (5,) for one and () for none.
std::string shapeOf(const py::array& a) {
  std::string text = "(";
  for (py::ssize_t axis = 0; axis < a.ndim(); ++axis) {
    if (axis) text += ", ";
    text += std::to_string(a.shape(axis));
  }
  return text + (a.ndim() == 1 ? ",)" : ")");
}

// Asks NumPy whether the types are equivalent instead of comparing objects, so that a native
// uint16 matches "<u2" on a little-endian machine while ">u2" does not.
bool hasType(const py::array& a, const py::dtype& type) {
  return py::detail::npy_api::get().PyArray_EquivTypes_(a.dtype().ptr(), type.ptr());
}

// Built on the first call and then reused. It can't be a plain global, since making a dtype needs
// a running interpreter and NumPy.
const py::dtype& bytesType() {
  static const py::dtype type = py::dtype::of<std::uint8_t>();
  return type;
}
// 16-bit words in the library's (little-endian) order.
const py::dtype& wordsType() {
  static const py::dtype type("<u2");
  return type;
}

// An axis of more than one element must step by `step` bytes.
void requireStep(const py::array& a, py::ssize_t axis, std::int64_t step, const char* name,
                 const char* what) {
  // The stride of an axis with one element, or of an empty array, is never used to reach anything
  // and may hold any number, so it isn't tested. Otherwise the match is exact: a[:, ::2] of uint8
  // steps 2 and a[:, ::-1] steps -1, and both are refused.
  if (a.size() != 0 && a.shape(axis) > 1 && a.strides(axis) != step)
    valueError(std::string(name) + ": " + what + " (axis " + std::to_string(axis) + " steps " +
               std::to_string(a.strides(axis)) + " bytes, not " + std::to_string(step) +
               "); pass a copy, e.g. numpy.ascontiguousarray()");
}

// The record points into the array's memory, so the two travel together. Copying or moving a
// Source leaves the buffer where it is, and the pointer stays valid for as long as the array
// member does.
struct Source {
  py::array array;  // keeps the memory alive
  pxlraw_Source record{};
};

// The Python arguments as they came, with None for one that wasn't given. sourceOf fills in those
// defaults, because several depend on the dtype, the packing or the number of axes.
struct SourceArguments {
  py::object src, width, height, stride, packing, bits, pattern;
};

// The source record of src: a uint8 array of packed rows (rows, bytes), a
// uint16 array of 16-bit containers (rows, samples), or either as 1-D
// memory with width= and height= (and stride= in bytes). Bytes-like
// objects are read as 1-D uint8 memory. The rows the library will read
// must lie within the array.
Source sourceOf(const SourceArguments& in) {
  Source s;
  pxlraw_initSource(&s.record, sizeof s.record);
  // Arrays must be tried first. They offer the buffer protocol too, and the branch below would
  // turn them into flat uint8 memory, losing their shape and dtype.
  if (py::isinstance<py::array>(in.src)) {
    s.array = py::reinterpret_borrow<py::array>(in.src);
  } else if (PyObject_CheckBuffer(in.src.ptr())) {
    // frombuffer makes a view without copying, and the view holds a reference to the object, so
    // keeping the array also keeps the bytes.
    s.array = py::array(py::module_::import("numpy").attr("frombuffer")(in.src, "uint8"));
  } else {
    typeError("src must be a NumPy array or a bytes-like object, not " +
              std::string(py::str(py::type::handle_of(in.src).attr("__name__"))));
  }
  const py::array& a = s.array;
  const bool words = hasType(a, wordsType());
  if (!words && !hasType(a, bytesType()))
    typeError("src must have dtype uint8 (packed rows) or uint16 (16-bit samples), not " +
              std::string(py::str(a.dtype())));
  // Bytes per array element. Shapes count elements while the record's stride and the checks below
  // count bytes, so sizes are multiplied by this first.
  const std::int64_t item = words ? 2 : 1;

  pxlraw_Source& r = s.record;
  r.packing = in.packing.is_none()
                  ? (words ? PXLRAW_PACKING_16LE : PXLRAW_PACKING_8BIT)
                  : namedValue(in.packing, "packing", kPackings);
  // The reverse is allowed: a uint8 array may be given with packing 16le or 16le_msb, and then two
  // of its elements make one sample.
  if (words && r.packing != PXLRAW_PACKING_16LE && r.packing != PXLRAW_PACKING_16LE_MSB)
    valueError("a uint16 src holds 16-bit containers: packing '16le' or '16le_msb', or "
               "pass the packed bytes as uint8");
  // Has to follow the packing, from which the default depth is derived.
  r.bits = in.bits.is_none()
               ? defaultBits(r.packing)
               : static_cast<std::int32_t>(integerValue(in.bits, "bits", kInt32Least, kInt32Most));
  r.pattern = in.pattern.is_none() ? PXLRAW_PATTERN_GRBG
                                   : namedValue(in.pattern, "pattern", kPatterns);
  // The address of element (0, 0), not necessarily the lowest one: in an array flipped by rows the
  // first row lies last in memory.
  r.data = a.data();

  // What the array holds: for 2-D arrays the bytes of each row, for 1-D
  // memory all of its bytes.
  std::int64_t rowCapacity = 0;
  std::int64_t width = 0;
  if (a.ndim() == 2) {
    if (!in.height.is_none() || !in.stride.is_none())
      valueError("height= and stride= are for 1-D sources; a 2-D src gives them");
    requireStep(a, 1, item, "src", "the samples of a row are not adjacent");
    rowCapacity = a.shape(1) * item;
    // A uint16 row has one sample per element. A uint8 row depends on the packing: 10 bytes are 10
    // samples as 8bit but 5 as 16le. A width given by the caller may be smaller, leaving the end
    // of each row unread.
    width = in.width.is_none()
                ? (words ? a.shape(1) : widthOfRow(rowCapacity, r.packing, r.bits))
                : integerValue(in.width, "width", kInt32Least, kInt32Most);
    r.height = toInt32(a.shape(0), "a height of");
    // With a single row or no elements the array's own stride means nothing, so the row's length
    // in bytes takes its place.
    r.stride = a.shape(0) > 1 && a.size() != 0 ? a.strides(0) : rowCapacity;
  } else if (a.ndim() == 1) {
    // Flat memory has no rows of its own, and a width can't be worked out from the total size
    // alone.
    if (in.width.is_none() || in.height.is_none())
      valueError("a 1-D src needs width= and height=");
    requireStep(a, 0, item, "src", "the memory is not one run of bytes");
    width = integerValue(in.width, "width", kInt32Least, kInt32Most);
    r.height = static_cast<std::int32_t>(integerValue(in.height, "height", kInt32Least, kInt32Most));
  } else {
    valueError("src must be 2-D (rows, bytes or samples) or 1-D memory with width= and "
               "height=, not of shape " + shapeOf(a));
  }
  r.width = static_cast<std::int32_t>(width);

  std::int64_t rowBytes = 0;
  // The library's own count is used, so that the checks below agree with what it will read. If it
  // refuses the values, the half-filled record is passed on and the conversion reports the status.
  if (pxlraw_rowBytes(r.width, r.packing, r.bits, &rowBytes) != statusOk)
    return s;  // the library refuses the call before it reads
  // Set only now because the default, rows that follow each other without a gap, is the byte count
  // just obtained. For 2-D arrays the stride was already taken from the array.
  if (a.ndim() == 1)
    r.stride = in.stride.is_none()
                   ? rowBytes
                   : integerValue(in.stride, "stride", std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max());
  // A 2-D row is measured against its own length, not the whole array: a row that ran past its end
  // would read padding or the next row's samples.
  if (a.ndim() == 2 && rowBytes > rowCapacity)
    valueError("src rows hold " + std::to_string(rowCapacity) + " bytes; " +
               std::to_string(width) + " samples take " + std::to_string(rowBytes));
  if (r.height < 1 || r.stride < rowBytes) return s;  // refused by the library
  const std::int64_t size = a.size() * item;
  // The last row needs only its own bytes, not a full stride. With 100 bytes and 3 rows of 20, the
  // stride may be (100 - 20) / 2 = 40 but not 41. Dividing avoids the overflow that (height - 1) *
  // stride could have with a huge stride. The tests before it keep the difference from going
  // negative and the divisor from being zero.
  if (a.ndim() == 1 && (rowBytes > size || (r.height > 1 && r.stride > (size - rowBytes) /
                                                                 (r.height - 1))))
    valueError("src holds " + std::to_string(size) + " bytes; " + std::to_string(r.height) +
               " rows of " + std::to_string(rowBytes) + " bytes, " + std::to_string(r.stride) +
               " apart, take more");
  return s;
}

// ---- Outputs ------------------------------------------------------------------

// How a format's output is shown: planes (3 for the planar formats),
// channels per pel of a plane, and 16-bit elements.
struct Shape {
  // Planes and channels are never both above 1: colour is either split into planes or interleaved
  // in the pels. dimsOf and the step checks in outputOf rely on this.
  int planes;
  int channels;
  bool words;
};

// Returns false for a number it doesn't know and leaves shape untouched. A format added to
// kFormats needs a case here too, or outputOf will prepare no array for it.
bool shapeOfFormat(std::int32_t format, Shape& shape) {
  switch (format) {
    case PXLRAW_FORMAT_SAMPLES16:
    case PXLRAW_FORMAT_GREY16: shape = {1, 1, true}; return true;
    case PXLRAW_FORMAT_PLANES16: shape = {3, 1, true}; return true;
    case PXLRAW_FORMAT_RGB48: shape = {1, 3, true}; return true;
    case PXLRAW_FORMAT_GREY8: shape = {1, 1, false}; return true;
    case PXLRAW_FORMAT_PLANES8: shape = {3, 1, false}; return true;
    case PXLRAW_FORMAT_RGB24:
    case PXLRAW_FORMAT_BGR24: shape = {1, 3, false}; return true;
    case PXLRAW_FORMAT_RGBA32:
    case PXLRAW_FORMAT_BGRA32: shape = {1, 4, false}; return true;
    default: return false;
  }
}

// The array stays None when the format is unknown. convert hands it out only after a good status.
struct Output {
  py::object array = py::none();
  pxlraw_Output record{};
};

// The planes axis comes first and the channels axis last: 480 rows of 640 give (3, 480, 640) for
// planes16, (480, 640, 3) for rgb48 and (480, 640) for grey8.
std::vector<py::ssize_t> dimsOf(const Shape& shape, std::int64_t height, std::int64_t width) {
  if (shape.planes > 1) return {shape.planes, height, width};
  if (shape.channels > 1) return {height, width, shape.channels};
  return {height, width};
}

// Needs no trailing comma for a single axis, unlike shapeOf, because dimsOf gives two or three.
std::string dimsText(const std::vector<py::ssize_t>& dims) {
  std::string text = "(";
  for (std::size_t i = 0; i < dims.size(); ++i) {
    if (i) text += ", ";
    text += std::to_string(dims[i]);
  }
  return text + ")";
}

// The output of `format` for a source of height x width samples: a new
// array, or out= checked (dtype, shape, writable, aligned, each row one
// run of elements) and written where it lies.
Output outputOf(std::int32_t format, py::handle out, std::int64_t height, std::int64_t width) {
  Output o;
  pxlraw_initOutput(&o.record, sizeof o.record);
  o.record.format = format;
  Shape shape{};
  if (!shapeOfFormat(format, shape)) return o;  // refused by the library
  const py::dtype& type = shape.words ? wordsType() : bytesType();
  const std::int64_t item = shape.words ? 2 : 1;
  // Negative sizes become 0 so that an array can still be made. The record of the source keeps the
  // original numbers, and the library judges those.
  const std::vector<py::ssize_t> dims =
      dimsOf(shape, std::max<std::int64_t>(height, 0), std::max<std::int64_t>(width, 0));
  py::array a;
  if (out.is_none()) {
    // The new array is contiguous and its contents are not set; the conversion is what fills it.
    a = py::array(type, dims);
  } else {
    if (!py::isinstance<py::array>(out))
      typeError("out must be a NumPy array, not " +
                std::string(py::str(py::type::handle_of(out).attr("__name__"))));
    // Borrowed, not converted, so the object returned at the end is the caller's own out. The
    // checks that follow refuse what doesn't fit, because a converted copy would receive the
    // result and leave out unchanged.
    a = py::reinterpret_borrow<py::array>(out);
    if (!hasType(a, type))
      typeError(std::string("out must have dtype ") + (shape.words ? "uint16" : "uint8") +
                " for this format, not " + std::string(py::str(a.dtype())));
    if (!a.writeable()) valueError("out is read-only; the conversion writes into it");
    // The number of axes is compared first, and the loop stops at the first difference, so no axis
    // is asked for that the array doesn't have.
    bool same = static_cast<std::size_t>(a.ndim()) == dims.size();
    for (std::size_t i = 0; same && i < dims.size(); ++i)
      same = a.shape(static_cast<py::ssize_t>(i)) == dims[i];
    if (!same)
      valueError("out has shape " + shapeOf(a) + "; this conversion writes " + dimsText(dims));
    // A uint16 view that starts at an odd byte offset is an example. The library is handed
    // addresses of 16-bit elements and would have to write across their boundaries.
    if ((a.flags() & py::detail::npy_api::NPY_ARRAY_ALIGNED_) == 0)
      valueError("out is not aligned for its elements");
    const py::ssize_t last = a.ndim() - 1;
    // For grey and planar formats the last axis is the column, so this alone makes a row one run.
    // For interleaved formats it is the channel, and the step from pel to pel is tested as well: 6
    // bytes for rgb48, 2 between its channels.
    requireStep(a, last, item, "out", "the elements of a pel are not adjacent");
    if (shape.channels > 1)
      requireStep(a, 1, item * shape.channels, "out", "the pels of a row are not adjacent");
  }
  // In (planes, rows, width) the rows are axis 1; in the other layouts they are axis 0.
  const py::ssize_t rowAxis = shape.planes > 1 ? 1 : 0;
  // The bytes written in one row of one plane. For 640 samples this is 640 * 3 * 2 = 3840 in rgb48
  // and 640 * 1 * 2 = 1280 in planes16.
  const std::int64_t rowBytes = std::max<std::int64_t>(width, 0) * shape.channels * item;
  o.record.stride = height > 1 && a.size() != 0 ? a.strides(rowAxis) : rowBytes;
  auto* base = static_cast<std::uint8_t*>(a.mutable_data());
  // Plane starts come from the array's own first stride, so the planes of an out array may have
  // gaps between them or run backwards. Formats with one plane set only data[0].
  for (int p = 0; p < shape.planes; ++p)
    o.record.data[p] = base + (shape.planes > 1 && a.size() != 0 ? p * a.strides(0) : 0);
  // Compares the distance between planes with the span of one, from its first row to the end of
  // its last. For 480 x 640 in planes16 the span is 479 * 1280 + 1280 = 614400, just the step of a
  // contiguous array, so that passes. Planes interleaved row by row are refused too, although they
  // share no bytes.
  if (shape.planes > 1 && a.size() != 0 && height > 0 &&
      std::abs(a.strides(0)) < (height - 1) * std::abs(o.record.stride) + rowBytes)
    valueError("out: its planes overlap; the library writes each plane apart");
  o.array = a;
  return o;
}

// ---- Options ------------------------------------------------------------------

std::uint32_t level(py::handle value, const char* what) {
  // Accepts the whole unsigned 32-bit range. Whether a level suits the bit depth is left to the
  // library, which reports it as a status.
  return static_cast<std::uint32_t>(integerValue(value, what, 0, kUint32Most));
}

// A gain as the library's fixed point: g * 4096 rounded half up; gains the
// fixed point cannot reach saturate, and the library refuses them.
std::uint32_t gainQ12(double gain) {
  // Written as a negated comparison so that NaN, for which each comparison is false, is refused
  // along with negative gains.
  if (!(gain >= 0)) valueError("gains must be 0 or more, not " + std::to_string(gain));
  // For example 1.5 gives exactly 6144, while 0.3 gives 1228.8 and is rounded to 1229.
  const double q = std::floor(gain * PXLRAW_GAIN_ONE + 0.5);
  // Must be tested before the cast, since converting a double beyond the target's range is
  // undefined. An infinite gain ends here as well.
  return q >= static_cast<double>(kUint32Most) ? std::numeric_limits<std::uint32_t>::max()
                                               : static_cast<std::uint32_t>(q);
}

pxlraw_Options optionsOf(py::handle blackLevel, py::handle whiteLevel, py::handle gains,
                         const Triple& greyWeights, py::handle scale16) {
  pxlraw_Options o;
  pxlraw_initOptions(&o, sizeof o);
  // One level: an integer (NumPy's 0-d arrays included); else a sequence.
  const bool one = PyIndex_Check(blackLevel.ptr()) &&
                   !(py::isinstance<py::array>(blackLevel) &&
                     py::reinterpret_borrow<py::array>(blackLevel).ndim() > 0);
  // Arrays of one or more axes pass PyIndex_Check by their type alone, so the flag above rules
  // them out and they are read as sequences here. Text is a sequence too; without the last test
  // "1234" would be taken as four levels.
  if (!one && py::isinstance<py::sequence>(blackLevel) && !py::isinstance<py::str>(blackLevel)) {
    const auto levels = py::reinterpret_borrow<py::sequence>(blackLevel);
    if (levels.size() != 4)
      valueError("black_level is one level or four, one per 2 x 2 site (row & 1) * 2 + "
                 "(column & 1), not " + std::to_string(levels.size()));
    // The index is the site number from the message above: row 3, column 2 gives 1 * 2 + 0 = 2.
    for (std::size_t s = 0; s < 4; ++s) o.blackLevel[s] = level(levels[s], "black_level");
  } else {
    const std::uint32_t black = level(blackLevel, "black_level");
    for (std::uint32_t& b : o.blackLevel) b = black;
  }
  // The default 0 goes through as it is; no white level is worked out on this side.
  o.whiteLevel = level(whiteLevel, "white_level");
  // When gains is None, the fields keep what pxlraw_initOptions put there.
  if (!gains.is_none()) {
    Triple g{};
    try {
      // The cast accepts a sequence of exactly three numbers. Its failure is caught so that the
      // caller gets a TypeError that names the argument.
      g = py::cast<Triple>(gains);
    } catch (const py::cast_error&) {
      typeError("gains must be three numbers (red, green, blue), not " +
                std::string(py::str(gains)));
    }
    for (std::size_t k = 0; k < 3; ++k) o.gain[k] = gainQ12(g[k]);
  }
  for (std::size_t k = 0; k < 3; ++k) o.greyWeights[k] = greyWeights[k];
  o.scale16 = namedValue(scale16, "scale16", kScales);
  return o;
}

// ---- Calls ----------------------------------------------------------------------

std::string statusNameOf(std::uint32_t status) {
  // The returned pointer may refer to this local buffer, so the text is copied into the
  // std::string result before the function ends.
  char buffer[PXL_STATUS_NAME_SIZE];
  return pxlraw_statusName(status, buffer, sizeof buffer);
}

// Everything that touches Python objects happens before the interpreter lock is released. The
// source is read before the output is prepared, because the output's shape comes from the height
// and width settled there.
py::object convert(const SourceArguments& in, py::handle format, py::handle blackLevel,
                   py::handle whiteLevel, py::handle gains, const Triple& greyWeights,
                   py::handle scale16, py::handle out, const Integer& threadsArgument,
                   bool portable) {
  const pxl::bands::Parallelism p = parallelism(threadCount(threadsArgument), portable);
  // This local holds the reference that keeps the source memory alive while the library reads it
  // without the lock. The output variable does the same for the result.
  const Source source = sourceOf(in);
  const pxlraw_Options options = optionsOf(blackLevel, whiteLevel, gains, greyWeights, scale16);
  const Output output = outputOf(namedValue(format, "format", kFormats), out,
                                 source.record.height, source.record.width);
  std::uint32_t status;
  {
    // Lets other Python threads run during the conversion, so nothing in this block may touch a
    // Python object. The lock is taken again at the closing brace, before an error is raised or
    // the array returned.
    py::gil_scoped_release release;
    // Declared after the release, so it is undone first, while the lock is still free.
    PortableScope scope(portable);
    status = pxl::bands::convertRaw(&source.record, &options, &output.record, p);
  }
  if (status != statusOk) {
    const pxlraw_Source& r = source.record;
    // The message shows the numbers that were passed to the library, with defaults filled in and
    // names resolved, which may differ from what the caller wrote.
    raiseStatus(status, statusNameOf(status), "pxlraw_convert",
                "width " + std::to_string(r.width) + ", height " + std::to_string(r.height) +
                    ", packing " + std::to_string(r.packing) + ", bits " +
                    std::to_string(r.bits) + ", pattern " + std::to_string(r.pattern) +
                    ", stride " + std::to_string(r.stride) + ", format " +
                    std::to_string(output.record.format) + ", output stride " +
                    std::to_string(output.record.stride));
  }
  return output.array;
}

// Plain text that repeats the names in the tables, the defaults in defaultBits and those in
// raw.def. A change to any of them has to be made here by hand.
constexpr const char* kConvertDoc = R"(A raw sensor frame converted into an image (pxlraw_convert).

src: a uint8 array of packed rows (rows, bytes), a uint16 array of 16-bit
containers (rows, samples), or either as 1-D memory (a 1-D array or a
bytes-like object) with width= and height= given, and stride= (bytes from
one row to the next; default the row's bytes). Any row stride of a 2-D
array works; the samples of a row must be adjacent. width: samples a row;
for a 2-D array default all of its row (uint16) or the most whole groups
its row of bytes holds (uint8); the rows the library reads must lie in the
array (else ValueError).

format: 'samples16', 'grey16', 'planes16', 'rgb48', 'grey8', 'planes8',
'rgb24', 'bgr24', 'rgba32', 'bgra32' (any case) or the library's number.
Returns (or writes into out=, which must have this shape and dtype, be
writable and have each row's elements adjacent): uint16 (rows, width) for
samples16 and grey16, (3, rows, width) for planes16 (red, green, blue),
(rows, width, 3) for rgb48; uint8 (rows, width) for grey8, (3, rows,
width) for planes8, (rows, width, 3) for rgb24 and bgr24, (rows, width, 4)
for rgba32 and bgra32 (alpha 255).

packing: '8bit', '16le', '16le_msb', 'csi2', 'pfnc', 'gige12' or the
library's number; default '16le' for uint16 sources, '8bit' for uint8.
bits: significant bits per sample, default 8 for '8bit', 16 for the 16-bit
containers, 12 for 'gige12'; needed for 'csi2' and 'pfnc'. pattern:
'grbg' (default), 'rggb', 'bggr', 'gbrg', 'mono' or the library's number.

black_level: one level for every site or four, per 2 x 2 site
2 * (row & 1) + (column & 1); default 0. white_level: 1 to 2**bits - 1, or
0 (default): 2**bits - 1 minus the largest black level. gains: (red, green,
blue) multipliers, each taken to the library's 12-bit fixed point as
round(gain * 4096) half up (exact for multiples of 1/4096), 0 to 16;
default 1. grey_weights: (red, green, blue) weights of a mosaic's grey
outputs, default (0.299, 0.587, 0.114). scale16: 'native' (default, the
values themselves) or 'full' (the white level scaled to 65535) for 16-bit
outputs.

threads: 1 (default) is one call of the library; N > 1 converts the frame
by horizontal bands on at most N threads (0: one per processor this process
may run on) from the process's pool, with the same result and errors.
portable=True runs the library's portable path for this call only.

Numbers the library refuses (an unknown packing, format, pattern, bits, a
level or gain out of range, bad weights) raise pxl.Error with the library's
status and its name ('PXLRAW_ERR_BAD_LEVEL', 'errBadWidth', ...); unknown
names raise ValueError, wrong types TypeError.)";

}  // namespace

// The module is taken by value, but a py::module_ is only a counted reference, so the attributes
// land on the caller's module.
void addRaw(py::module_ raw) {
  raw.attr("PACKINGS") = namesDict(kPackings);
  raw.attr("PATTERNS") = namesDict(kPatterns);
  raw.attr("FORMATS") = namesDict(kFormats);
  raw.attr("GAIN_ONE") = PXLRAW_GAIN_ONE;
  raw.attr("GAIN_MAX") = PXLRAW_GAIN_MAX;
  // Published so that Python code can compare the status of a pxl.Error with a name instead of a
  // bare number.
  raw.attr("ERR_BAD_RECORD") = PXLRAW_ERR_BAD_RECORD;
  raw.attr("ERR_BAD_PACKING") = PXLRAW_ERR_BAD_PACKING;
  raw.attr("ERR_BAD_BITS") = PXLRAW_ERR_BAD_BITS;
  raw.attr("ERR_BAD_FORMAT") = PXLRAW_ERR_BAD_FORMAT;
  raw.attr("ERR_BAD_LEVEL") = PXLRAW_ERR_BAD_LEVEL;
  raw.attr("ERR_BAD_GAIN") = PXLRAW_ERR_BAD_GAIN;
  raw.attr("ERR_BAD_OPTION") = PXLRAW_ERR_BAD_OPTION;

  raw.def(
      "convert",
      [](py::object src, py::object format, py::object width, py::object height,
         py::object stride, py::object packing, py::object bits, py::object pattern,
         py::object blackLevel, py::object whiteLevel, py::object gains,
         const Triple& greyWeights, py::object scale16, py::object out,
         const Integer& threads, bool portable) {
        // The braces fill the fields by position, and all seven have the same type, so a swapped
        // pair would compile without a word. The order must stay that of SourceArguments.
        return convert(SourceArguments{src, width, height, stride, packing, bits, pattern},
                       format, blackLevel, whiteLevel, gains, greyWeights, scale16, out,
                       threads, portable);
      },
      "src"_a, "format"_a, py::kw_only(), "width"_a = py::none(), "height"_a = py::none(),
      "stride"_a = py::none(), "packing"_a = py::none(), "bits"_a = py::none(),
      "pattern"_a = py::none(), "black_level"_a = 0, "white_level"_a = 0,
      "gains"_a = py::none(), "grey_weights"_a = kLumaWeights, "scale16"_a = "native",
      "out"_a = py::none(), "threads"_a = 1, "portable"_a = false,
      kConvertDoc);
  raw.def(
      "row_bytes",
      [](const Integer& width, py::object packing, py::object bits) {
        // There is no array to infer a packing from, so here it is a required argument.
        const std::int32_t p = namedValue(packing, "packing", kPackings);
        const auto w = static_cast<std::int32_t>(
            integerValue(width, "width", kInt32Least, kInt32Most));
        // Uses the same defaults as convert, so both agree on a row's size. Leaving out bits for
        // csi2 or pfnc raises ValueError here too.
        const auto n = bits.is_none() ? defaultBits(p)
                                      : static_cast<std::int32_t>(integerValue(
                                            bits, "bits", kInt32Least, kInt32Most));
        std::int64_t bytes = 0;
        const std::uint32_t status = pxlraw_rowBytes(w, p, n, &bytes);
        // The byte count has a meaning only with a good status; the starting 0 is never returned
        // in place of an error.
        if (status != statusOk)
          raiseStatus(status, statusNameOf(status), "pxlraw_rowBytes",
                      "width " + std::to_string(w) + ", packing " + std::to_string(p) +
                          ", bits " + std::to_string(n));
        return bytes;
      },
      "width"_a, "packing"_a, "bits"_a = py::none(),
      "The bytes a source row of width samples takes in a packing (pxlraw_rowBytes).");
  // Takes any unsigned 32-bit number, not just the constants published above, and leaves the
  // naming of unknown ones to the library.
  raw.def(
      "status_name",
      [](const Integer& status) {
        return statusNameOf(
            static_cast<std::uint32_t>(integerValue(status, "status", 0, kUint32Most)));
      },
      "status"_a,
      "The name of a status as pxlraw_statusName gives it: pxlraw's own codes "
      "('PXLRAW_ERR_BAD_LEVEL', ...), else pxl.status_name's.");
}

}  // namespace pxlpy
