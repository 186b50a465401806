// White-balanced RGBI of chunks, typed and untyped, with and without the
// neighbour rows: statuses in their check order, every variant against the
// plain model, the hook consulted once, or twice without neighbour rows.
#include "harness.h"
#include "source.h"
#include "whitebalance_args.h"

using namespace pxlfuzz;

// Input is consumed in a fixed order: conversion arguments, the two neighbour flags, then whatever
// the source, neighbour rows and destination planes take. Reordering these reads changes what an
// existing corpus file exercises.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const WhiteBalanceArgs a(in);
  const wbtest::Balance& b = a.balance;
  const bool withAbove = in.flag(), withBelow = in.flag();
  const auto call = [&](const std::uint8_t* src, const std::uint8_t* above,
                        const std::uint8_t* below, std::uint8_t* r, std::uint8_t* g,
                        std::uint8_t* bl, std::uint8_t* i) {
    // The untyped export takes no pattern argument; the decoded type is then 3, so the same model
    // call covers both branches.
    return a.typed ? pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
                         a.width, a.height, src, above, below, a.srcStride, a.type, b.redGain,
                         b.greenGain, b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, r, g,
                         bl, i, a.dstStride)
                   : pxl_convertBayer8ToWhiteBalancedRGBIChunk(
                         a.width, a.height, src, above, below, a.srcStride, b.redGain,
                         b.greenGain, b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, r, g,
                         bl, i, a.dstStride);
  };

  // Rejected arguments end the run before anything is mapped or modelled from them. A neighbour
  // pointer is null here too when its flag is unset.
  if (rejected(a.status(a.height), [&] {
        return call(poison(), withAbove ? poison() : nullptr, withBelow ? poison() : nullptr,
                    poison(), poison(), poison(), poison());
      }))
    return 0;

  GuardedBuffer src, above, below;
  Destinations dst;
  // Short-circuiting maps a neighbour row only when its flag is set. It is a single row, so the
  // width serves as its stride.
  if (!makeSource(in, src, a.height, a.srcStride, a.width) ||
      (withAbove && !makeSource(in, above, 1, a.width, a.width)) ||
      (withBelow && !makeSource(in, below, 1, a.width, a.width)))
    return 0;
  if (!dst.addPlanes(in, 4, a.height, a.dstStride, a.width)) return 0;
  const std::uint8_t* rowAbove = withAbove ? above.data() : nullptr;
  const std::uint8_t* rowBelow = withBelow ? below.data() : nullptr;
  const std::vector<std::uint8_t> model = whiteBalanceModel(a, src, 0, a.height, rowAbove, rowBelow);

  // Without neighbour rows the chunk is a whole image, and says so.
  const std::vector<const char*> hookNames =
      withAbove || withBelow
          ? std::vector<const char*>{"pxl_convertBayer8ToWhiteBalancedRGBITypedChunk"}
          : std::vector<const char*>{"pxl_convertBayer8ToWhiteBalancedRGBITypedChunk",
                                     "pxl_convertBayer8ToWhiteBalancedRGBITyped"};
  runAgainstModel(
      dst,
      [&] {
        return call(src.data(), rowAbove, rowBelow, dst.data(0), dst.data(1), dst.data(2),
                    dst.data(3));
      },
      model, "planes", hookNames);
  return 0;
}
