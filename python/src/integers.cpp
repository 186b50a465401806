/*
 * Converts a Python integer argument to 64 bits within a caller-given inclusive range, raising
 * TypeError for other types and ValueError outside the range.
 */
#include "integers.hpp"

#include <string>

#include "arrays.hpp"

namespace pxlpy {

std::int64_t integerValue(py::handle object, const char* name, std::int64_t lowest,
                          std::int64_t highest) {
  const std::string what(name);
  // bool is a subclass of int and would pass the index test, so it is refused first; NumPy
  // integers pass, floats do not.
  if (PyBool_Check(object.ptr()) || !PyIndex_Check(object.ptr()))
    typeError(what + " must be an integer, not " +
              std::string(py::str(py::type::handle_of(object).attr("__name__"))));
  const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(object.ptr()));
  if (!index) throw py::error_already_set();
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
  // On overflow the value is -1 with no Python error set, so the flag needs its own test.
  if (overflow != 0 || value < lowest || value > highest)
    valueError(what + " " + std::string(py::str(index)) + " is out of range: " +
               std::to_string(lowest) + " to " + std::to_string(highest));
  return value;
}

std::int64_t integerValue(const Integer& argument, const char* name, std::int64_t lowest,
                          std::int64_t highest) {
  return integerValue(argument.value, name, lowest, highest);
}

}  // namespace pxlpy
