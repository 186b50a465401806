// Per-call cost: every export on regions of 8 x 1, 2 x 2, 16 x 16, 24 x 4,
// 40 x 4, 56 x 4 and 64 x 4 pixels, as a caller converting small tiles or
// one row at a time gets it. At these sizes the time is the call's own setup (checks, tables,
// coefficients, scratch, the processor query and the dispatch) more than
// its rows. Names are export/WxH (pixels); the counter ns/call is the
// time of one call. The exports that compute with doubles are timed a
// second time, export/WxH/caller-fp, with the caller in round toward zero
// with flush-to-zero and denormals-are-zero: what a call pays to set the
// default floating-point environment and give the caller's back. Run with
//   build/release/bench/pxl_small_calls_bench --benchmark_repetitions=9
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cfenv>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "buffers.h"
#include "pxl/pxl.h"

#if defined(__x86_64__) || defined(_M_X64)
#  include <xmmintrin.h>
#  define PXL_BENCH_MXCSR 1
#endif

namespace {

// The caller's settings of the caller-fp runs, set for the lifetime of the
// object.
class CallerSettings {
 public:
  explicit CallerSettings(bool active) : active_(active) {
    if (!active_) return;
    std::fesetround(FE_TOWARDZERO);
#if defined(PXL_BENCH_MXCSR)
    saved_ = _mm_getcsr();
    _mm_setcsr(saved_ | 0x8040u);  // flush-to-zero, denormals-are-zero
#endif
  }
  ~CallerSettings() {
    if (!active_) return;
#if defined(PXL_BENCH_MXCSR)
    _mm_setcsr(saved_);
#endif
    std::fesetround(FE_TONEAREST);
  }
  CallerSettings(const CallerSettings&) = delete;
  CallerSettings& operator=(const CallerSettings&) = delete;

 private:
  bool active_;
  unsigned saved_ = 0;
};

// The exports whose calls set the floating-point environment.
bool usesDoubles(const std::string& name) {
  return name == "rgb24-grey" || name == "bayer-grey" || name.rfind("whitebalance", 0) == 0;
}

// Room for the largest region of every export: source rows of up to four
// bytes per pixel (UYYVYY uses 1.5, UYVY 2, UYV and RGB24 3) and four
// output planes of up to four bytes per pixel.
struct Region {
  Region(std::int32_t w, std::int32_t h)
      : width(w), height(h), source(std::size_t(4 * w * h) + 64),
        output(std::size_t(16 * w * h) + 64) {
    pxlbench::fillRandom(source, 11);
  }
  std::uint8_t* src() { return pxlbench::aligned64(source); }
  std::uint8_t* plane(int p) {
    return pxlbench::aligned64(output) + std::size_t(p) * std::size_t(4 * width * height);
  }

  std::int32_t width, height;
  std::vector<std::uint8_t> source, output;
};

using Call = std::function<std::uint32_t(Region&)>;

std::vector<std::pair<const char*, Call>> exports() {
  using Grey = uint32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t);
  using Planar = uint32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, uint8_t*,
                              uint8_t*, int32_t);
  // Source bytes per row for `halfBytes` source bytes per two pixels.
  const auto bytes = [](const Region& r, int halfBytes) { return r.width * halfBytes / 2; };
  std::vector<std::pair<const char*, Call>> list;
  const auto grey = [&](const char* name, int halfBytes, Grey f) {
    list.emplace_back(name, [f, halfBytes, bytes](Region& r) {
      const std::int32_t w = bytes(r, halfBytes);
      return f(w, r.height, r.src(), w, r.plane(0), r.width);
    });
  };
  const auto planar = [&](const char* name, int halfBytes, Planar f) {
    list.emplace_back(name, [f, halfBytes, bytes](Region& r) {
      const std::int32_t w = bytes(r, halfBytes);
      return f(w, r.height, r.src(), w, r.plane(0), r.plane(1), r.plane(2), r.width);
    });
  };
  grey("uyvy-grey", 4, pxl_convertUYVYToGreyscale);
  grey("uyyvyy-grey", 3, pxl_convertUYYVYYToGreyscale);
  grey("uyv-grey", 6, pxl_convertUYVToGreyscale);
  list.emplace_back("rgb24-grey", [](Region& r) {
    const std::int32_t w = 3 * r.width;
    return pxl_convertRGB24ToGreyscale(w, r.height, r.src(), w, 0.299, 0.587, 0.114,
                                       r.plane(0), r.width);
  });
  planar("uyvy-planes", 4, pxl_convertUYVYToRGB);
  planar("uyyvyy-planes", 3, pxl_convertUYYVYYToRGB);
  planar("uyv-planes", 6, pxl_convertUYVToRGB);
  planar("rgb24-planes", 6, pxl_convertRGB24ToRGB);
  list.emplace_back("bayer-grey", [](Region& r) {
    return pxl_convertBayer8ToGreyscaleTyped(r.width, r.height, r.src(), r.width, 1, 0.299,
                                             0.587, 0.114, r.plane(0), r.width);
  });
  list.emplace_back("bayer-planes", [](Region& r) {
    return pxl_convertBayer8ToRGBTyped(r.width, r.height, r.src(), r.width, 1, r.plane(0),
                                       r.plane(1), r.plane(2), r.width);
  });
  list.emplace_back("bayer-packed16", [](Region& r) {
    return pxl_convertBayer8ToPacked16Typed(r.width, r.height, r.src(), r.width, 1,
                                            reinterpret_cast<uint16_t*>(r.plane(0)), r.width);
  });
  list.emplace_back("bayer-packed32", [](Region& r) {
    return pxl_convertBayer8ToPacked32Typed(r.width, r.height, r.src(), r.width, 1,
                                            reinterpret_cast<uint32_t*>(r.plane(0)), r.width);
  });
  list.emplace_back("whitebalance-rgbi", [](Region& r) {
    return pxl_convertBayer8ToWhiteBalancedRGBITyped(
        r.width, r.height, r.src(), r.width, 3, 1.2, 1.0, 1.4, 0.299, 0.587, 0.114, r.plane(0),
        r.plane(1), r.plane(2), r.plane(3), r.width);
  });
  list.emplace_back("whitebalance-chunk", [](Region& r) {
    // A band inside a larger image: both neighbour rows given.
    const std::uint8_t* row = r.src() + r.width;
    return pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
        r.width, r.height, row, r.src(), r.src(), r.width, 3, 1.2, 1.0, 1.4, 0.299, 0.587,
        0.114, r.plane(0), r.plane(1), r.plane(2), r.plane(3), r.width);
  });
  list.emplace_back("whitebalance-partial", [](Region& r) {
    // Init, then one final update of the whole image.
    RGBIPartialState state{};
    const std::uint32_t s = pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
        r.width, r.height, r.src(), r.width, 3, 1.2, 1.0, 1.4, 0.299, 0.587, 0.114,
        r.plane(0), r.plane(1), r.plane(2), r.plane(3), r.width, &state);
    if (s != statusOk) return s;
    return pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(r.height - 1, 1, 0, &state);
  });
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  // 24 x 4, 40 x 4 and 56 x 4 end their rows below a vector step.
  const std::pair<int, int> sizes[] = {{8, 1},  {2, 2},  {16, 16}, {24, 4},
                                       {40, 4}, {56, 4}, {64, 4}};
  static const auto list = exports();
  for (const auto& [name, call] : list) {
    for (const auto& [w, h] : sizes) {
      for (const bool callerSettings : {false, true}) {
        if (callerSettings && (!usesDoubles(name) || h * w > 16)) continue;
        std::string benchName = name;
        benchName.append("/").append(std::to_string(w)).append("x").append(std::to_string(h));
        if (callerSettings) benchName.append("/caller-fp");
        const Call* c = &call;
        const int width = w, height = h;
        benchmark::RegisterBenchmark(
            benchName.c_str(), [c, width, height, callerSettings](benchmark::State& state) {
              Region region(width, height);
              const CallerSettings settings(callerSettings);
              if ((*c)(region) != statusOk) {
                state.SkipWithError("conversion failed");
                return;
              }
              for (auto _ : state) {
                benchmark::DoNotOptimize((*c)(region));
                benchmark::ClobberMemory();
              }
              state.counters["ns/call"] = benchmark::Counter(
                  1e-9,
                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
            });
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
