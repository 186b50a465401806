// One loop per Bayer row step of the build's operation set, for llvm-mca's
// estimate of cycles per pixel (bench/mca/run.sh): each loop runs two steps
// of the set's widest vector per turn, as the rows' walk does
// (simd::walkToEnd unrolls its loop of wide steps by two).
// Not part of the library or its tests.
#include <cstddef>
#include <cstdint>

#include "operation_set.h"
#include "bayer/kernels/pair.h"
#include "bayer/kernels/simd_rows.h"

using namespace pxl::bayer::kernels;

namespace {
using pxl::mca::O;
constexpr int kN = 16 * O::kLanes;
using S = Steps<O, kN>;

template <typename Step>
void turns(std::int32_t begin, std::int32_t end, const Step& step) {
#if defined(__clang__)
#  pragma clang loop unroll_count(2)
#endif
  for (std::int32_t i = begin; i < end; i += kN) step(i);
}
}  // namespace

extern "C" void mca_bayerSplit(std::uint8_t* e, std::uint8_t* o, Row s, std::int32_t n) {
  turns(8, n - 8, [&](std::int32_t i) { S::split(e, o, s, i); });
}
extern "C" void mca_bayerBlend(Row a, Row b, Row m, std::uint8_t* d, std::int32_t n) {
  turns(0, n, [&](std::int32_t i) { S::blend(a, b, m, d, i); });
}
// The usual luma weights (77, 150, 29 of 256).
extern "C" void mca_bayerGrey(const GreySources<Pair::None>& s, std::uint8_t* d, std::int32_t n) {
  const Weights w{77, 150, 29};
  const auto rows = s;  // a local copy, as the kernels hold theirs
  turns(0, n, [&](std::int32_t i) { S::grey<Pair::None>(rows, d, w, i); });
}
extern "C" void mca_bayerGreyPaired(const GreySources<Pair::Blue>& s, std::uint8_t* d,
                                    std::int32_t n) {
  const Weights w{77, 150, 29};
  const auto rows = s;
  turns(0, n, [&](std::int32_t i) { S::grey<Pair::Blue>(rows, d, w, i); });
}
extern "C" void mca_bayerRGB16(const PackSources<Pair::None>& s, std::uint8_t* d, std::int32_t n) {
  const auto rows = s;
  turns(0, n, [&](std::int32_t i) { S::pack16<Pair::None>(rows, d, i); });
}
extern "C" void mca_bayerRGB32(const PackSources<Pair::None>& s, std::uint8_t* d, std::int32_t n) {
  const auto rows = s;
  turns(0, n, [&](std::int32_t i) { S::pack32<Pair::None>(rows, d, i); });
}
