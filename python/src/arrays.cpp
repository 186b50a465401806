/*
 * Turns Python array arguments into raw row pointers and strides for the library, and allocates
 * arrays for results. The helpers check dtype, shape and byte steps before they derive a stride,
 * and the structs they fill hold a reference that keeps the memory alive. PlanarOutput settles on
 * one layout in its constructor and sets up plane pointers with one shared stride for the library
 * to write through. For an interleaved result those planes are an intermediate form, so
 * interleave() has to run over the written rows before result() holds pixels.
 */
#include "arrays.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pxlpy {
namespace {

// Formats like a Python tuple, so a one-axis shape keeps its trailing comma: (7,) rather than (7).
std::string shapeText(const py::array& array) {
  std::string text = "(";
  for (py::ssize_t axis = 0; axis < array.ndim(); ++axis) {
    if (axis) text += ", ";
    text += std::to_string(array.shape(axis));
  }
  return text + (array.ndim() == 1 ? ",)" : ")");
}

std::string shapeText(std::initializer_list<std::int64_t> dims) {
  std::string text = "(";
  bool first = true;
  for (std::int64_t d : dims) {
    if (!first) text += ", ";
    text += std::to_string(d);
    first = false;
  }
  return text + ")";
}

std::string typeName(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__"));
}

// The array behind object, of the element type given.
py::array checkedArray(py::handle object, const std::string& name,
                       const ElementType& type) {
  if (!py::isinstance<py::array>(object))
    typeError(name + " must be a NumPy array, not " + typeName(object));
  auto array = py::reinterpret_borrow<py::array>(object);
  // Equivalence, not identity, is tested: a separate dtype object for the same native type passes,
  // a byte-swapped one does not. Nothing is converted, so the pointers taken later lead into the
  // caller's own memory.
  if (!py::detail::npy_api::get().PyArray_EquivTypes_(array.dtype().ptr(),
                                                     type.dtype.ptr()))
    typeError(name + " must have dtype " + type.name + ", not " +
              std::string(py::str(array.dtype())));
  return array;
}

// An axis of more than one element must step by exactly `step` bytes. An
// array without elements has no bytes to describe (NumPy may give it any
// strides); the library refuses its zero dimension.
void requireStep(const py::array& array, py::ssize_t axis, std::int64_t step,
                 const std::string& name, const char* what) {
  // For a uint8 array a, a[:, ::2] steps 2 bytes along axis 1 and a[:, ::-1] steps -1; both are
  // refused where step is 1. An axis of length 1 passes with any stride because that stride is
  // never followed.
  if (array.size() != 0 && array.shape(axis) > 1 && array.strides(axis) != step)
    valueError(name + ": " + what + " (axis " + std::to_string(axis) +
               " steps " + std::to_string(array.strides(axis)) +
               " bytes, not " + std::to_string(step) +
               "); no row stride describes these rows, so pass a copy, "
               "e.g. numpy.ascontiguousarray()");
}

void requireWritable(const py::array& array, const std::string& name) {
  if (!array.writeable())
    valueError(name + " is read-only; the conversion writes into it");
}

// The stride of rows [0, height) in elements: any value the array has when
// it has more than one row of elements, else the smallest the library takes.
std::int64_t rowStride(const py::array& array, std::int64_t height,
                       std::int64_t width, std::int64_t minStride,
                       const std::string& name) {
  // With a single row the stride NumPy reports means nothing, so it is replaced: width 5 with
  // minStride 8 gives 8.
  if (height <= 1 || array.size() == 0) return std::max(width, minStride);
  std::int64_t bytes = array.strides(0);
  // NumPy counts strides in bytes, the result counts elements: rows of 2-byte elements 1280 bytes
  // apart give 640, while 1281 bytes is refused because the division would lose the odd byte. The
  // sign survives, so a vertically flipped array yields a negative stride.
  if (bytes % array.itemsize() != 0)
    valueError(name + ": rows are " + std::to_string(bytes) +
               " bytes apart, not a whole number of " +
               std::to_string(array.itemsize()) + "-byte elements");
  return bytes / array.itemsize();
}

// One row of pixels from its planes. The pointers never alias: the planes
// are scratch or a copy of the row. On x86-64 Linux the compiler also
// builds an AVX2 clone, chosen at load time where the processor has it.
#if defined(__x86_64__) && defined(__linux__) && (defined(__GNUC__) || defined(__clang__))
#  define PXLPY_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#  define PXLPY_VECTOR_CLONES
#endif

PXLPY_VECTOR_CLONES
void interleave3(const std::uint8_t* __restrict p0, const std::uint8_t* __restrict p1,
                 const std::uint8_t* __restrict p2, std::uint8_t* __restrict to,
                 std::int64_t width) {
  // Two pixels come out as p0[0] p1[0] p2[0] p0[1] p1[1] p2[1]. The __restrict promise lets the
  // loop be vectorised, so passing a plane that overlaps the target row would be undefined
  // behaviour.
  for (std::int64_t c = 0; c < width; ++c) {
    to[3 * c] = p0[c];
    to[3 * c + 1] = p1[c];
    to[3 * c + 2] = p2[c];
  }
}

PXLPY_VECTOR_CLONES
void interleave4(const std::uint8_t* __restrict p0, const std::uint8_t* __restrict p1,
                 const std::uint8_t* __restrict p2, const std::uint8_t* __restrict p3,
                 std::uint8_t* __restrict to, std::int64_t width) {
  for (std::int64_t c = 0; c < width; ++c) {
    to[4 * c] = p0[c];
    to[4 * c + 1] = p1[c];
    to[4 * c + 2] = p2[c];
    to[4 * c + 3] = p3[c];
  }
}

}  // namespace

// Both throw C++ exceptions that pybind11 turns into the Python ones at the binding boundary, so
// locals such as array references are released on the way out.
void valueError(const std::string& message) { throw py::value_error(message); }
void typeError(const std::string& message) { throw py::type_error(message); }

std::int32_t toInt32(std::int64_t value, const std::string& what) {
  // The range is tested on the 64-bit value before the cast; 2147483648 is refused here instead of
  // wrapping to a negative number.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    valueError(what + " " + std::to_string(value) +
               " does not fit the library's 32-bit geometry");
  return static_cast<std::int32_t>(value);
}

SourceRows sourceRows(py::handle object, const std::string& name, const SourceKind& kind) {
  SourceRows rows;
  rows.array = checkedArray(object, name, elementType<std::uint8_t>("uint8"));
  py::array& a = rows.array;
  const std::string channels =
      kind.channels == 0 ? "channels" : std::to_string(kind.channels);
  // A 2-D array is accepted for every kind, with its second axis counted in bytes; the channel
  // count can only be checked on a 3-D one.
  if (a.ndim() != 2 && a.ndim() != 3)
    valueError(name + " must be 2-D (rows, bytes) or 3-D (rows, pixels, " + channels +
               "), not of shape " + shapeText(a));
  if (a.ndim() == 3 && kind.channels != 0 && a.shape(2) != kind.channels)
    valueError(name + ": " + kind.what + " has " + channels + " channel" +
               (kind.channels == 1 ? "" : "s") + " a pixel, so a 3-D one is (rows, pixels, " +
               channels + "), not " + shapeText(a));
  rows.height = a.shape(0);
  // Pixels and channels fold into one byte count: shape (4, 10, 3) gives height 4 and width 30.
  rows.width = a.ndim() == 2 ? a.shape(1) : a.shape(1) * a.shape(2);
  rows.data = static_cast<const std::uint8_t*>(a.data());
  if (a.ndim() == 2) {
    requireStep(a, 1, 1, name, "the bytes of a row are not adjacent");
  } else {
    // Together these two checks make a row one unbroken run: with 3 channels, bytes must step by 1
    // and pixels by 3. The row axis is left free, so padded rows or a crop of a larger image pass.
    requireStep(a, 2, 1, name, "the channels of a pixel are not adjacent");
    requireStep(a, 1, a.shape(2), name, "the pixels of a row are not adjacent");
  }
  // The width doubles as the minimum stride, so a one-row source is described as tightly packed.
  rows.stride = rowStride(a, rows.height, rows.width, rows.width, name);
  return rows;
}

// Returns null for None, meaning no neighbour. The local array reference ends with the call and
// the pointer does not own anything, so the caller must keep object alive for as long as the row
// is read.
const std::uint8_t* neighbourRow(py::handle object, const std::string& name,
                                 std::int64_t width) {
  if (object.is_none()) return nullptr;
  py::array a = checkedArray(object, name, elementType<std::uint8_t>("uint8"));
  if (a.ndim() != 1 || a.shape(0) != width)
    valueError(name + " must be one row of shape (" + std::to_string(width) +
               ",), not " + shapeText(a));
  requireStep(a, 0, 1, name, "the bytes of the row are not adjacent");
  return static_cast<const std::uint8_t*>(a.data());
}

TargetRows targetRows(py::handle object, const std::string& name,
                      const ElementType& type, std::int64_t height,
                      std::int64_t width, std::int64_t minStride) {
  TargetRows rows;
  rows.array = checkedArray(object, name, type);
  py::array& a = rows.array;
  // Tested before mutable_data() so that the error names the argument.
  requireWritable(a, name);
  if (a.ndim() != 2 || a.shape(0) != height || a.shape(1) != width)
    valueError(name + " has shape " + shapeText(a) + "; this conversion writes " +
               shapeText({height, width}));
  // The step is one element, not one byte: 2 for a 2-byte type.
  requireStep(a, 1, a.itemsize(), name, "the elements of a row are not adjacent");
  rows.stride = rowStride(a, height, width, minStride, name);
  rows.data = static_cast<std::uint8_t*>(a.mutable_data());
  return rows;
}

TargetRows allocateRows(const ElementType& type, std::int64_t height,
                        std::int64_t width, std::int64_t minStride) {
  // The block is allocated at the padded width. For width 5, minStride 8 and 2-byte elements, rows
  // are 8 elements apart and the view below has strides of 16 and 2 bytes.
  const std::int64_t stride = std::max(width, minStride);
  const auto size = static_cast<py::ssize_t>(type.dtype.itemsize());
  py::array block(type.dtype, std::vector<py::ssize_t>{height, stride});
  TargetRows rows;
  rows.stride = stride;
  rows.data = static_cast<std::uint8_t*>(block.mutable_data());
  if (stride == width) {
    rows.array = block;
  } else {
    // Naming block as the base makes this a view of its memory instead of a copy, and keeps the
    // block alive as long as the view.
    rows.array = py::array(type.dtype, std::vector<py::ssize_t>{height, width},
                           std::vector<py::ssize_t>{stride * size, size},
                           rows.data, block);
  }
  return rows;
}

// Either allocates the result or adopts the caller's out, and in both cases ends in one of the use
// functions, which set the layout, plane pointers, stride and result together.
PlanarOutput::PlanarOutput(py::handle out, py::handle layout, int planes,
                           std::int64_t height, std::int64_t width,
                           std::int64_t minStride)
    : count_(planes), height_(height), width_(width), minStride_(minStride) {
  std::string wanted = layout.is_none() ? "" : std::string(py::str(layout));
  if (!wanted.empty() && wanted != "planes" && wanted != "chw" && wanted != "hwc")
    valueError("layout must be 'planes', 'chw' or 'hwc', not '" + wanted + "'");

  if (out.is_none()) {
    layout_ = wanted == "chw"   ? Layout::ChannelsFirst
              : wanted == "hwc" ? Layout::Interleaved
                                : Layout::Planes;
    allocate();
    return;
  }

  const std::string planesText = std::to_string(planes);
  // Arrays are tested first because a NumPy array also passes as a Python sequence.
  if (py::isinstance<py::array>(out)) {
    py::array a = checkedArray(out, "out", elementType<std::uint8_t>("uint8"));
    // The shape decides between the two array layouts. It fits both only when planes, height and
    // width are equal, as in (3, 3, 3); then channels-first is taken unless 'hwc' was asked for.
    const bool first = a.ndim() == 3 && a.shape(0) == planes &&
                       a.shape(1) == height && a.shape(2) == width;
    const bool last = a.ndim() == 3 && a.shape(0) == height &&
                      a.shape(1) == width && a.shape(2) == planes;
    if ((wanted == "chw" && !first) || (wanted == "hwc" && !last) ||
        wanted == "planes" || (!first && !last))
      valueError("out has shape " + shapeText(a) + "; this conversion writes " +
                 shapeText({planes, height, width}) + " (layout 'chw') or " +
                 shapeText({height, width, planes}) +
                 " (layout 'hwc'), or a sequence of " + planesText + " planes " +
                 shapeText({height, width}));
    requireWritable(a, "out");
    if (first && wanted != "hwc") {
      useChannelsFirst(a);
    } else {
      useInterleaved(a);
    }
  } else if (py::isinstance<py::sequence>(out) && !py::isinstance<py::str>(out)) {
    // A str is a sequence in Python too, hence its exclusion above; it falls through to the type
    // error.
    if (!wanted.empty() && wanted != "planes")
      valueError("a sequence of planes as out goes with layout 'planes'");
    auto sequence = py::reinterpret_borrow<py::sequence>(out);
    if (static_cast<int>(sequence.size()) != planes)
      valueError("out must hold " + planesText + " planes, not " +
                 std::to_string(sequence.size()));
    std::vector<py::array> arrays;
    for (int k = 0; k < planes; ++k) {
      const std::string what = "out[" + std::to_string(k) + "]";
      TargetRows rows = targetRows(sequence[k], what,
                                   elementType<std::uint8_t>("uint8"), height,
                                   width, minStride);
      arrays.push_back(rows.array);
    }
    usePlanes(arrays, "out");
  } else {
    typeError("out must be a NumPy array or a sequence of " + planesText +
              " planes, not " + typeName(out));
  }
}

// Expects arrays already checked for shape and step. The result is a new tuple even if the caller
// passed a list, and its references keep the memory behind planes_ alive.
void PlanarOutput::usePlanes(std::vector<py::array> arrays,
                             const std::string& what) {
  layout_ = Layout::Planes;
  py::tuple tuple(arrays.size());
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    const std::int64_t stride = rowStride(arrays[k], height_, width_, minStride_, what);
    if (k == 0) {
      stride_ = stride;
    } else if (stride != stride_) {
      valueError(what + ": the planes' rows are " + std::to_string(stride_) +
                 " and " + std::to_string(stride) +
                 " bytes apart; the library writes every plane with one row stride");
    }
    planes_.push_back(static_cast<std::uint8_t*>(arrays[k].mutable_data()));
    tuple[k] = arrays[k];
  }
  result_ = tuple;
}

void PlanarOutput::useChannelsFirst(py::array array) {
  layout_ = Layout::ChannelsFirst;
  requireStep(array, 2, 1, "out", "the bytes of a plane row are not adjacent");
  // Elements are single bytes here, so the NumPy stride needs no division. A single row gets the
  // smallest stride allowed, as in rowStride().
  stride_ = height_ > 1 ? array.strides(1) : std::max(width_, minStride_);
  auto* base = static_cast<std::uint8_t*>(array.mutable_data());
  // Planes are placed by the array's own first stride, so they need not follow each other directly
  // in memory.
  for (int k = 0; k < count_; ++k) planes_.push_back(base + k * array.strides(0));
  result_ = array;
}

void PlanarOutput::useInterleaved(py::array array) {
  layout_ = Layout::Interleaved;
  interleaved_ = static_cast<std::uint8_t*>(array.mutable_data());
  // Copied into plain integers so that interleave() can work without touching a Python object.
  for (int axis = 0; axis < 3; ++axis) interleavedStrides_[axis] = array.strides(axis);
  result_ = array;
  // Rows of packed pixels hold the planes' rows side by side until they
  // are interleaved in place, row by row: no frame-sized scratch.
  const std::int64_t rowBytes = count_ * width_;
  // A single row has no usable stride, so its own length stands in.
  const std::int64_t rowStep = height_ > 1 ? interleavedStrides_[0] : rowBytes;
  // In-place work needs packed pixels and rows that neither overlap nor run backwards, which
  // rowStep >= rowBytes ensures. The pixel step is ignored for a single column. An empty result
  // goes to scratch instead.
  inPlace_ = (width_ <= 1 || interleavedStrides_[1] == count_) &&
             interleavedStrides_[2] == 1 && rowStep >= rowBytes &&
             rowStep >= minStride_ && rowBytes >= minStride_ && rowBytes > 0;
  if (inPlace_) {
    // For 3 planes of width 640 the planes start at bytes 0, 640 and 1280 of each row, and all
    // share the row step, at least 1920.
    for (int k = 0; k < count_; ++k) planes_.push_back(interleaved_ + k * width_);
    stride_ = rowStep;
    return;
  }
  // The 1 keeps the stride positive even if width and minStride are both 0.
  const std::int64_t stride = std::max<std::int64_t>({width_, minStride_, 1});
  scratch_ = py::array(py::dtype::of<std::uint8_t>(),
                       std::vector<py::ssize_t>{count_, height_, stride});
  auto* base = static_cast<std::uint8_t*>(scratch_.mutable_data());
  for (int k = 0; k < count_; ++k) planes_.push_back(base + k * height_ * stride);
  stride_ = stride;
}

void PlanarOutput::allocate() {
  if (layout_ == Layout::Interleaved) {
    // A fresh array is packed, so this takes the in-place path unless a row is empty or shorter
    // than minStride.
    useInterleaved(py::array(py::dtype::of<std::uint8_t>(),
                             std::vector<py::ssize_t>{height_, width_, count_}));
    return;
  }
  const std::int64_t stride = std::max(width_, minStride_);
  py::array block(py::dtype::of<std::uint8_t>(),
                  std::vector<py::ssize_t>{count_, height_, stride});
  auto* base = static_cast<std::uint8_t*>(block.mutable_data());
  // Width 5, height 2 and minStride 8 give strides of 16, 8 and 1 bytes; each row then ends in 3
  // padding bytes that the views leave out.
  const std::vector<py::ssize_t> strides{height_ * stride, stride, 1};
  if (layout_ == Layout::ChannelsFirst) {
    py::array view = stride == width_
                         ? block
                         : py::array(block.dtype(),
                                     std::vector<py::ssize_t>{count_, height_, width_},
                                     strides, base, block);
    useChannelsFirst(view);
    stride_ = stride;
    return;
  }
  std::vector<py::array> arrays;
  // Every plane is a view with the shared block as its base, so the block lives until the last of
  // them is released.
  for (int k = 0; k < count_; ++k)
    arrays.emplace_back(block.dtype(), std::vector<py::ssize_t>{height_, width_},
                        std::vector<py::ssize_t>{stride, 1}, base + k * height_ * stride,
                        block);
  stride_ = stride;
  usePlanes(arrays, "out");
}

// Call this once per row, after all its planes are written. In place, a second pass would read
// finished pixels as planes and scramble them. The row copy is local to the call, so calls on
// separate ranges share no buffer.
void PlanarOutput::interleave(std::int64_t begin, std::int64_t end) const {
  if (layout_ != Layout::Interleaved) return;
  const std::int64_t rowStep = interleavedStrides_[0];
  const std::int64_t pixelStep = interleavedStrides_[1];
  const std::int64_t channelStep = interleavedStrides_[2];
  const bool packed = channelStep == 1 && (pixelStep == count_ || width_ <= 1);
  std::vector<std::uint8_t> rowCopy(inPlace_ ? count_ * width_ : 0);
  // Four slots, so count_ must not exceed 4.
  const std::uint8_t* from[4] = {};
  for (std::int64_t r = begin; r < end; ++r) {
    std::uint8_t* row = interleaved_ + r * rowStep;
    for (int k = 0; k < count_; ++k) from[k] = planes_[k] + r * stride_;
    if (inPlace_) {
      // Source and target are the same bytes here. With width 2 the row holds a0 a1 b0 b1 c0 c1,
      // and writing b0 to position 1 would destroy a1 before it was read.
      std::memcpy(rowCopy.data(), row, rowCopy.size());
      for (int k = 0; k < count_; ++k) from[k] = rowCopy.data() + k * width_;
    }
    if (packed && count_ == 3) {
      interleave3(from[0], from[1], from[2], row, width_);
    } else if (packed && count_ == 4) {
      interleave4(from[0], from[1], from[2], from[3], row, width_);
    } else {
      // Handles spaced-out or reversed pixels and channels by following the array's own strides,
      // one plane at a time.
      for (int k = 0; k < count_; ++k)
        for (std::int64_t c = 0; c < width_; ++c)
          row[k * channelStep + c * pixelStep] = from[k][c];
    }
  }
}

}  // namespace pxlpy
