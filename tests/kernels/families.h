// The families the kernel harness runs: each gives the checks of its SIMD
// variants against its scalar reference and its kernel choice
// (kernel_variants.h). A new family adds its two functions here and to the
// lists of variants_test.cpp.
#pragma once

#include <vector>

#include "kernel_variants.h"

namespace pxltest::kernels {

std::vector<VariantCheck> yuvVariantChecks();
FamilyChoice yuvChoice();

std::vector<VariantCheck> bayerVariantChecks();
FamilyChoice bayerChoice();

std::vector<VariantCheck> whiteBalanceVariantChecks();
FamilyChoice whiteBalanceChoice();

std::vector<VariantCheck> rawVariantChecks();
FamilyChoice rawChoice();

}  // namespace pxltest::kernels
