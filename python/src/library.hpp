// Calling the library from Python: the GIL released around every call, the
// portable paths selected per call, and statuses raised as pxl.Error.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "arrays.hpp"

namespace pxlpy {

// The geometry handed to an export, also quoted when it fails.
struct Geometry {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t srcStride = 0;
  std::int32_t dstStride = 0;
};
Geometry geometry(const SourceRows& source, std::int64_t dstStride);

// The status's name as pxl_statusName (pxl/status.h) writes it: the
// library's own names, or a description of the code with its number.
std::string statusName(std::uint32_t status);

// Creates pxl.Error in the module and installs the hook that gives
// PortableScope its effect. Called once, at import.
void initLibrary(py::module_& module);

// Raises pxl.Error for a failing status of exportName.
[[noreturn]] void raiseStatus(std::uint32_t status, const char* exportName,
                              const std::string& detail);
// The same with the status's name given (a companion library's names).
[[noreturn]] void raiseStatus(std::uint32_t status, const std::string& name,
                              const char* exportName, const std::string& detail);

// While alive, the calling thread's Bayer and white-balanced conversions run
// their portable paths (when portable is true); other threads are unaffected.
class PortableScope {
 public:
  explicit PortableScope(bool portable);
  ~PortableScope();
  PortableScope(const PortableScope&) = delete;
  PortableScope& operator=(const PortableScope&) = delete;

 private:
  bool saved_;
};

// Runs call() without the GIL and under PortableScope, then raises
// pxl.Error when it returned anything but statusOk.
template <class Call>
void convert(const char* exportName, const Geometry& geometry, bool portable,
             Call&& call) {
  std::uint32_t status;
  {
    py::gil_scoped_release release;
    PortableScope scope(portable);
    status = call();
  }
  if (status != 0)
    raiseStatus(status, exportName,
                "width " + std::to_string(geometry.width) + ", height " +
                    std::to_string(geometry.height) + ", srcStride " +
                    std::to_string(geometry.srcStride) + ", dstStride " +
                    std::to_string(geometry.dstStride));
}

}  // namespace pxlpy
