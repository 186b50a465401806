#include "library.hpp"

#include <cstdio>

#include "pxl/pxl.h"
#include "pxl/pxlrt.h"
#include "pxl/status.h"

namespace pxlpy {
namespace {

// The exception type, owned by the module (which never goes away).
PyObject* errorType = nullptr;

// The hook is one process-wide variable that every Bayer and white-balanced
// call reads, so it is set once, to a function that asks the calling
// thread's flag; a hook that was set before ours still gets its say.
thread_local bool portableOnThisThread = false;
rt_OptimizationInhibitedHook previousHook = nullptr;

std::int32_t inhibitOnPortableThreads(const char* exportName) {
  if (portableOnThisThread) return 1;
  return previousHook != nullptr ? previousHook(exportName) : 0;
}

}  // namespace

Geometry geometry(const SourceRows& source, std::int64_t dstStride) {
  Geometry g;
  g.width = toInt32(source.width, "a row of");
  g.height = toInt32(source.height, "a height of");
  g.srcStride = toInt32(source.stride, "a source row stride of");
  g.dstStride = toInt32(dstStride, "an output row stride of");
  return g;
}

std::string statusName(std::uint32_t status) {
  char name[PXL_STATUS_NAME_SIZE];
  return pxl_statusName(status, name, sizeof name);
}

void initLibrary(py::module_& module) {
  errorType = PyErr_NewExceptionWithDoc(
      "pxl.Error",
      "A conversion returned a failing status.\n\n"
      "Attributes: status (the library's unsigned 32-bit code, e.g.\n"
      "pxl.errBadStride) and name (its name, e.g. 'errBadStride').",
      nullptr, nullptr);
  if (errorType == nullptr) throw py::error_already_set();
  module.add_object("Error", py::handle(errorType));

  if (rt_optimizationInhibitedHook != inhibitOnPortableThreads) {
    previousHook = rt_optimizationInhibitedHook;
    rt_optimizationInhibitedHook = inhibitOnPortableThreads;
  }
}

void raiseStatus(std::uint32_t status, const char* exportName,
                 const std::string& detail) {
  raiseStatus(status, statusName(status), exportName, detail);
}

void raiseStatus(std::uint32_t status, const std::string& name, const char* exportName,
                 const std::string& detail) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
  // The library's own names carry no code; the others end with it.
  const bool numbered = name.find(code) != std::string::npos;
  const std::string message = std::string(exportName) + " returned " + name +
                              (numbered ? "" : std::string(" (") + code + ")") + "; " +
                              detail;
  py::object error = py::reinterpret_borrow<py::object>(errorType)(message);
  error.attr("status") = status;
  error.attr("name") = name;
  PyErr_SetObject(errorType, error.ptr());
  throw py::error_already_set();
}

PortableScope::PortableScope(bool portable) : saved_(portableOnThisThread) {
  portableOnThisThread = portable;
}

PortableScope::~PortableScope() { portableOnThisThread = saved_; }

}  // namespace pxlpy
