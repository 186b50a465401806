// Executables with the library's own kernel choice (src/*/kernels/select.cpp).
#include "kernel_variants.h"

namespace pxltest::kernels {

bool kernelChoiceIsScalar() { return false; }

}  // namespace pxltest::kernels
