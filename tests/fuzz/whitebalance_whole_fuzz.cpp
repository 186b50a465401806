// White-balanced RGBI of whole images, typed and untyped: statuses in their
// check order, every variant against the plain model, one hook call.
#include "harness.h"
#include "source.h"
#include "whitebalance_args.h"

using namespace pxlfuzz;

// Decodes the arguments, settles the rejected cases, then maps the buffers and compares the call
// with a model computed once from the sealed source.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const WhiteBalanceArgs a(in);
  const wbtest::Balance& b = a.balance;
  const auto call = [&](const std::uint8_t* src, std::uint8_t* r, std::uint8_t* g,
                        std::uint8_t* bl, std::uint8_t* i) {
    return a.typed
               ? pxl_convertBayer8ToWhiteBalancedRGBITyped(
                     a.width, a.height, src, a.srcStride, a.type, b.redGain, b.greenGain,
                     b.blueGain, b.redWeight, b.greenWeight, b.blueWeight, r, g, bl, i, a.dstStride)
               : pxl_convertBayer8ToWhiteBalancedRGBI(
                     a.width, a.height, src, a.srcStride, b.redGain, b.greenGain, b.blueGain,
                     b.redWeight, b.greenWeight, b.blueWeight, r, g, bl, i, a.dstStride);
  };

  // This has to come before the mapping and the model, which take their sizes from the same width,
  // height and strides.
  if (rejected(a.status(a.height), [&] { return call(poison(), poison(), poison(), poison(), poison()); }))
    return 0;

  GuardedBuffer src;
  Destinations dst;
  if (!makeSource(in, src, a.height, a.srcStride, a.width) ||
      !dst.addPlanes(in, 4, a.height, a.dstStride, a.width))
    return 0;
  // Null neighbours on both sides make rows 0 to height - 1 a complete image, with no row borrowed
  // from outside it.
  const std::vector<std::uint8_t> model = whiteBalanceModel(a, src, 0, a.height, nullptr, nullptr);

  // The typed name is expected for both exports, so an untyped call must also reach the hook under
  // it.
  runAgainstModel(
      dst, [&] { return call(src.data(), dst.data(0), dst.data(1), dst.data(2), dst.data(3)); },
      model, "planes", {"pxl_convertBayer8ToWhiteBalancedRGBITyped"});
  return 0;
}
