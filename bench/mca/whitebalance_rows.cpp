// The white-balance row loops of the build's operation set, for llvm-mca's
// estimate of cycles per pixel (bench/mca/run.sh): the vector row loop
// (one vector of columns a turn) in the form of everyday weights (each
// below 256, summing to 256), and the scalar reference row (two columns a
// turn). Not part of the library or its tests.
#include <cstdint>

#include "operation_set.h"
#include "whitebalance/kernels/scalar_row.h"
#include "whitebalance/kernels/vector_row.h"

using namespace pxl::whitebalance;
using namespace pxl::whitebalance::kernels;

namespace {
using pxl::mca::O;
constexpr IntensityForm kEverydayForm =
    ByteWeights<O>::kUsed ? IntensityForm::Bytes8 : IntensityForm::Narrow16;
}  // namespace

// The sites' order a runtime argument, as in the library, so that the
// lane selections stay selections by a mask.
extern "C" void mca_whiteBalancedRow(const BalanceTables& t, const BalancedRowSource& s,
                                     std::int32_t width, const BalancedRowPlanes& p,
                                     bool ownColourFirst) {
  VectorRowWriter<O, true, false, kEverydayForm>(t, ownColourFirst, s, p).run(width);
}

extern "C" void mca_scalar_whiteBalancedRow(const BalanceTables& t, const BalancedRowSource& s,
                                            std::int32_t width, const BalancedRowPlanes& p) {
  demosaicRow<true>(t, true, s, width, p);
}
