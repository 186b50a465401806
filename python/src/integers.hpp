// Integer arguments: Python ints, NumPy integer scalars and any other
// object with __index__, checked against the range the library takes and
// refused with an error that names the argument.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

namespace pxlpy {

namespace py = pybind11;

// An integer argument as the caller passed it; shown as `int` in
// signatures and converted with the argument's name (below).
struct Integer {
  py::object value;
};

// The value of an integer argument in [lowest, highest]. A bool, or an
// object without __index__, raises TypeError; a value outside the range
// (however large) raises ValueError; both name the argument.
std::int64_t integerValue(const Integer& argument, const char* name,
                          std::int64_t lowest, std::int64_t highest);

// The same for a Python object (pattern numbers come mixed with names).
std::int64_t integerValue(py::handle object, const char* name,
                          std::int64_t lowest, std::int64_t highest);

}  // namespace pxlpy

namespace pybind11 {
namespace detail {

// Takes any object, so that the conversion's error names the argument
// instead of pybind11's "incompatible function arguments".
template <>
struct type_caster<pxlpy::Integer> {
  PYBIND11_TYPE_CASTER(pxlpy::Integer, const_name("int"));
  bool load(handle source, bool) {
    value.value = reinterpret_borrow<object>(source);
    return true;
  }
  static handle cast(const pxlpy::Integer& integer, return_value_policy, handle) {
    return integer.value.inc_ref();
  }
};

}  // namespace detail
}  // namespace pybind11
