// Arguments of the white-balanced conversions decoded from a fuzz input,
// the status their checks give, and the model's planes for them.
#pragma once

#include <cstdint>
#include <vector>

#include "checks.h"
#include "fuzz_input.h"
#include "fuzz_memory.h"
#include "whitebalance_model.h"

namespace pxlfuzz {

struct WhiteBalanceArgs {
  bool typed;
  std::int32_t width, height, srcStride, dstStride, type;
  wbtest::Balance balance;

  explicit WhiteBalanceArgs(Input& in) {
    typed = in.flag();
    width = in.extent();
    height = in.extent();
    srcStride = in.stride(width);
    dstStride = in.stride(width);
    type = typed ? in.patternType() : 3;
    balance.redGain = in.real();
    balance.greenGain = in.real();
    balance.blueGain = in.real();
    in.weights(0.01, &balance.redWeight, &balance.greenWeight, &balance.blueWeight);
  }

  // The family's checks, in their order; `height` may be replaced.
  std::uint32_t status(std::int32_t rows) const {
    std::uint32_t s = geometryStatus(width, rows, srcStride, dstStride, width);
    if (s == statusOk && !validPatternType(type)) s = errBadPatternType;
    if (s == statusOk &&
        intensitySumFails(balance.redWeight, balance.greenWeight, balance.blueWeight))
      s = errIntensityWeightSum;
    return s;
  }
};

// The model's four planes, packed one after the other, for rows `first` to
// `first + count - 1` of `src` with the given neighbour rows.
inline std::vector<std::uint8_t> whiteBalanceModel(const WhiteBalanceArgs& a, const GuardedBuffer& src,
                                                   std::int32_t first, std::int32_t count,
                                                   const std::uint8_t* above,
                                                   const std::uint8_t* below) {
  std::vector<const std::uint8_t*> rows;
  for (std::int32_t r = first; r < first + count; ++r) rows.push_back(src.row(r));
  const wbtest::Planes planes = wbtest::model::convert(a.width, rows, above, below, a.type, a.balance);
  std::vector<std::uint8_t> out;
  for (const auto& p : planes.plane) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace pxlfuzz
