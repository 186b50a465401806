// Compiled as C++14 by the cxx14-refused test: the header refuses it.
#include <pxl/raw_bands.hpp>
