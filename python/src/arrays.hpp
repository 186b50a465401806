// NumPy arrays seen as the library sees images: a first row, a row count,
// elements per row and a row stride. Nothing here copies pixels; arrays
// whose rows no stride describes are refused with a message that says why.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pxlpy {

namespace py = pybind11;

// Raises ValueError (or TypeError) with the text given.
[[noreturn]] void valueError(const std::string& message);
[[noreturn]] void typeError(const std::string& message);

// A value that must fit the library's 32-bit signed geometry.
std::int32_t toInt32(std::int64_t value, const std::string& what);

// What a conversion reads: packed rows of any channel count (YUV), RGB24
// pixels of three channels, or a Bayer mosaic of one.
struct SourceKind {
  std::int64_t channels;  // a 3-D array's last axis; 0 takes any
  const char* what;       // for messages: "a Bayer mosaic", ...
};
constexpr SourceKind kPackedRows{0, "packed rows"};
constexpr SourceKind kRGB24Pixels{3, "RGB24 rows"};
constexpr SourceKind kMosaic{1, "a Bayer mosaic"};

// Source rows of bytes: a 2-D uint8 array (rows, bytes), or a 3-D one
// (rows, pixels, channels) whose last two axes form one run of bytes and
// whose channel count is the kind's. An array with no element (a row count
// or a row length of 0) is taken as it is, whatever its strides, so that
// the library answers for the zero dimension.
struct SourceRows {
  py::array array;  // keeps the memory alive while the rows are used
  const std::uint8_t* data = nullptr;
  std::int64_t height = 0;
  std::int64_t width = 0;   // bytes per row
  std::int64_t stride = 0;  // bytes from one row to the next
};
SourceRows sourceRows(py::handle object, const std::string& name, const SourceKind& kind);

// One neighbour row of a chunk: a 1-D uint8 array of exactly width bytes.
const std::uint8_t* neighbourRow(py::handle object, const std::string& name,
                                 std::int64_t width);

// Rows of elements written by the library: row 0 and the stride in
// elements. A one-row image has no meaningful row stride, so it gets the
// smallest one the library accepts.
struct TargetRows {
  py::array array;
  std::uint8_t* data = nullptr;
  std::int64_t stride = 0;  // elements
};

// The dtype check of one element type, and its name for messages.
struct ElementType {
  py::dtype dtype;
  const char* name;
};
template <class T>
ElementType elementType(const char* name) {
  return {py::dtype::of<T>(), name};
}

// A caller's out= array of shape (height, width) and the given element
// type, writable, each row one run of elements.
TargetRows targetRows(py::handle object, const std::string& name,
                      const ElementType& type, std::int64_t height,
                      std::int64_t width, std::int64_t minStride);

// A fresh (height, width) array whose rows are max(width, minStride)
// elements apart; the returned view shows the first width of each row.
TargetRows allocateRows(const ElementType& type, std::int64_t height,
                        std::int64_t width, std::int64_t minStride);

// Planar output: three or four 8-bit planes sharing one row stride, as the
// library writes them, shown to the caller in one of three layouts.
enum class Layout { Planes, ChannelsFirst, Interleaved };

class PlanarOutput {
 public:
  // out: None, a sequence of planes, a (planes, height, width) array or a
  // (height, width, planes) array; layout: None, "planes", "chw" or "hwc".
  PlanarOutput(py::handle out, py::handle layout, int planes,
               std::int64_t height, std::int64_t width,
               std::int64_t minStride);

  std::uint8_t* plane(int index) const { return planes_[index]; }
  std::int64_t stride() const { return stride_; }
  Layout layout() const { return layout_; }

  // Copies rows [begin, end) from the planes into an interleaved result;
  // nothing to do for the other layouts. Safe without the GIL.
  void interleave(std::int64_t begin, std::int64_t end) const;

  // The tuple of planes, or the one array.
  py::object result() const { return result_; }

 private:
  void usePlanes(std::vector<py::array> arrays, const std::string& what);
  void useChannelsFirst(py::array array);
  void useInterleaved(py::array array);
  void allocate();

  int count_;
  std::int64_t height_;
  std::int64_t width_;
  std::int64_t minStride_;
  Layout layout_ = Layout::Planes;
  std::vector<std::uint8_t*> planes_;
  std::int64_t stride_ = 0;
  py::object result_;
  // Interleaved output: the planes lie side by side in each packed row of
  // the result (inPlace_) or, for other strides, in scratch; interleave()
  // then writes the result's pixels.
  bool inPlace_ = false;
  py::array scratch_;
  std::uint8_t* interleaved_ = nullptr;
  std::int64_t interleavedStrides_[3] = {0, 0, 0};
};

}  // namespace pxlpy
