// One frame on several threads with the band layer (pxl/bands.hpp): a
// 1920 x 1088 GBRG mosaic of random bytes is converted to planar RGB once by
// the export itself, then by pxl::bands on the program's one pool
// (onProcessPool, as a host converting frame after frame would) cut into 16
// bands, and once more with eight bands on threads the layer starts for
// the call. The layer gives byte for byte the one-call result, whatever the
// band count, so the program compares every plane byte of each run with the
// first and exits with 1 on any difference or failing status. A frame this
// small is one call by default (the layer starts threads of its own only for
// frames of much more output), which is why the band counts are given here.
#include <pxl/bands.hpp>
#include <pxl/pxl.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1088;
constexpr std::int32_t kGBRG = 3;

struct Planes {
  std::vector<std::uint8_t> r, g, b;
  Planes() : r(plane()), g(plane()), b(plane()) {}
  static std::vector<std::uint8_t> plane() {
    return std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight, 0xA5);
  }
  bool operator==(const Planes& o) const { return r == o.r && g == o.g && b == o.b; }
};

bool check(const char* what, std::uint32_t status, const Planes& planes, const Planes& expected) {
  char name[PXL_STATUS_NAME_SIZE];
  std::printf("%-34s %s, %s\n", what, pxl_statusName(status, name, sizeof name),
              planes == expected ? "same planes as one call" : "PLANES DIFFER");
  return status == statusOk && planes == expected;
}

}  // namespace

int main() {
  std::vector<std::uint8_t> mosaic(std::size_t{kWidth} * kHeight);
  std::mt19937 random(2027);
  for (std::uint8_t& byte : mosaic) byte = static_cast<std::uint8_t>(random() >> 24);

  Planes once;
  const std::uint32_t status = pxl_convertBayer8ToRGBTyped(
      kWidth, kHeight, mosaic.data(), kWidth, kGBRG, once.r.data(), once.g.data(),
      once.b.data(), kWidth);
  if (status != statusOk) return 1;

#if PXL_BANDS_HAVE_THREADS
  Planes pooled;
  const std::uint32_t onPool = pxl::bands::convertBayer8ToRGBTyped(
      kWidth, kHeight, mosaic.data(), kWidth, kGBRG, pooled.r.data(), pooled.g.data(),
      pooled.b.data(), kWidth, pxl::bands::onProcessPool(4, 16));
  const bool poolOk = check("16 bands on the process's pool:", onPool, pooled, once);
#else
  // A standard library without std::thread (pxl/thread_pool.hpp) has no
  // pools; the bands below then run one after another on this thread.
  const bool poolOk = true;
#endif

  Planes own;
  const std::uint32_t onOwnThreads = pxl::bands::convertBayer8ToRGBTyped(
      kWidth, kHeight, mosaic.data(), kWidth, kGBRG, own.r.data(), own.g.data(), own.b.data(),
      kWidth, pxl::bands::Parallelism(4, 8));

  const bool ownOk = check("8 bands on the call's own threads:", onOwnThreads, own, once);
  return poolOk && ownOk ? 0 : 1;
}
