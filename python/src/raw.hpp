// The pxl.raw submodule: raw sensor frames (pxl/raw.h) on NumPy arrays.
#pragma once

#include <pybind11/pybind11.h>

namespace pxlpy {

// Defines the submodule's functions and constants in `raw`; called once at
// import, after initLibrary (its refusals raise pxl.Error).
void addRaw(pybind11::module_ raw);

}  // namespace pxlpy
