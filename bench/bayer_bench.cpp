// Timings of the Bayer exports on 640 x 480, 1920 x 1080 and 4096 x 3072
// mosaics, one thread:
//   accelerated  the export as a caller gets it (the accelerated path);
//   portable     the same export with the hook vetoing the accelerated path;
//   floor        a plain copy that reads the mosaic and writes as many
//                output bytes as the conversion (the bandwidth floor);
//   opencv       cv::cvtColor's closest conversion, one thread (when the
//                bench was built with OpenCV).
// Counters: MP/s (megapixels per second), xFloor (time over the copy
// floor's time) and, with OpenCV, xOpenCV (OpenCV's time over ours: how
// many times faster we are). bench/run.sh prints them as a table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "buffers.h"
#include "pxl/pxl.h"
#include "pxl/pxlrt.h"

#if defined(PXL_BENCH_OPENCV)
#  include <opencv2/core.hpp>
#  include <opencv2/core/utility.hpp>
#  include <opencv2/imgproc.hpp>
#endif

namespace {

enum class Conversion { Greyscale, Planar, Packed16, Packed32 };
enum class Path { Accelerated, Portable, Floor, OpenCV };

const char* nameOf(Conversion c) {
  switch (c) {
    case Conversion::Greyscale: return "greyscale";
    case Conversion::Planar: return "planar";
    case Conversion::Packed16: return "packed16";
    case Conversion::Packed32: return "packed32";
  }
  return "?";
}

const char* nameOf(Path p) {
  switch (p) {
    case Path::Accelerated: return "accelerated";
    case Path::Portable: return "portable";
    case Path::Floor: return "floor";
    case Path::OpenCV: return "opencv";
  }
  return "?";
}

// Output bytes per pixel of each conversion.
int outputBytes(Conversion c) {
  switch (c) {
    case Conversion::Greyscale: return 1;
    case Conversion::Planar: return 3;
    case Conversion::Packed16: return 2;
    case Conversion::Packed32: return 4;
  }
  return 0;
}

constexpr std::int32_t kPatternType = 1;  // RGGB

// One mosaic and room for every output, rows packed.
struct Frame {
  Frame(std::int32_t w, std::int32_t h)
      : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)), mosaicBytes(pixels + 64),
        outputBytes(4 * pixels + 64) {
    pxlbench::fillRandom(mosaicBytes, 7);
  }
  std::uint8_t* mosaic() { return pxlbench::aligned64(mosaicBytes); }
  std::uint8_t* output() { return pxlbench::aligned64(outputBytes); }

  std::int32_t width, height;
  std::size_t pixels;
  std::vector<std::uint8_t> mosaicBytes;
  std::vector<std::uint8_t> outputBytes;
};

std::uint32_t convert(Conversion c, Frame& f) {
  std::uint8_t* out = f.output();
  switch (c) {
    case Conversion::Greyscale:
      return pxl_convertBayer8ToGreyscaleTyped(f.width, f.height, f.mosaic(), f.width,
                                               kPatternType, 0.299, 0.587, 0.114, out,
                                               f.width);
    case Conversion::Planar:
      return pxl_convertBayer8ToRGBTyped(f.width, f.height, f.mosaic(), f.width,
                                         kPatternType, out, out + f.pixels,
                                         out + 2 * f.pixels, f.width);
    case Conversion::Packed16:
      return pxl_convertBayer8ToPacked16Typed(f.width, f.height, f.mosaic(), f.width,
                                              kPatternType, reinterpret_cast<uint16_t*>(out),
                                              f.width);
    case Conversion::Packed32:
      return pxl_convertBayer8ToPacked32Typed(f.width, f.height, f.mosaic(), f.width,
                                              kPatternType, reinterpret_cast<uint32_t*>(out),
                                              f.width);
  }
  return 0;
}

// The copy floor: every mosaic row is copied into each `width`-byte part of
// its output row(s), so the mosaic is read and every output byte written.
void copyFloor(Conversion c, Frame& f) {
  const int parts = outputBytes(c);
  const std::size_t w = std::size_t(f.width);
  for (std::int32_t r = 0; r < f.height; ++r) {
    const std::uint8_t* s = f.mosaic() + std::size_t(r) * w;
    for (int p = 0; p < parts; ++p) {
      // Planes lie one after another; packed rows hold `parts` parts.
      std::uint8_t* d = c == Conversion::Planar
                            ? f.output() + std::size_t(p) * f.pixels + std::size_t(r) * w
                            : f.output() + (std::size_t(r) * parts + std::size_t(p)) * w;
      std::memcpy(d, s, w);
    }
  }
}

#if defined(PXL_BENCH_OPENCV)
// cv::cvtColor's closest conversion: Bayer to grey, to BGR (for planes),
// to BGR then BGR565 (16-bit pels), to BGRA (32-bit pels).
struct OpenCvRun {
  explicit OpenCvRun(Frame& f)
      : mosaic(f.height, f.width, CV_8UC1, f.mosaic()) {}
  void operator()(Conversion c) {
    switch (c) {
      case Conversion::Greyscale: cv::cvtColor(mosaic, out, cv::COLOR_BayerRG2GRAY); break;
      case Conversion::Planar: cv::cvtColor(mosaic, out, cv::COLOR_BayerRG2BGR); break;
      case Conversion::Packed16:
        cv::cvtColor(mosaic, bgr, cv::COLOR_BayerRG2BGR);
        cv::cvtColor(bgr, out, cv::COLOR_BGR2BGR565);
        break;
      case Conversion::Packed32: cv::cvtColor(mosaic, out, cv::COLOR_BayerRG2BGRA); break;
    }
  }
  cv::Mat mosaic, bgr, out;
};
#endif

std::int32_t vetoEveryExport(const char*) { return 1; }

// Runs one path once.
struct PathRunner {
  PathRunner(Conversion c, Path p, Frame& f) : conversion(c), path(p), frame(f)
#if defined(PXL_BENCH_OPENCV)
        , opencv(f)
#endif
  {}
  bool operator()() {
    switch (path) {
      case Path::Accelerated: return convert(conversion, frame) == statusOk;
      case Path::Portable: {
        rt_optimizationInhibitedHook = &vetoEveryExport;
        const bool ok = convert(conversion, frame) == statusOk;
        rt_optimizationInhibitedHook = nullptr;
        return ok;
      }
      case Path::Floor: copyFloor(conversion, frame); return true;
      case Path::OpenCV:
#if defined(PXL_BENCH_OPENCV)
        opencv(conversion);
        return true;
#else
        return false;
#endif
    }
    return false;
  }
  Conversion conversion;
  Path path;
  Frame& frame;
#if defined(PXL_BENCH_OPENCV)
  OpenCvRun opencv;
#endif
};

Frame& frameOf(std::int32_t w, std::int32_t h) {
  static std::map<std::pair<int, int>, Frame> frames;
  auto it = frames.find({w, h});
  if (it == frames.end()) it = frames.try_emplace({w, h}, w, h).first;
  return it->second;
}

// Median seconds of one run of a path, measured once per process, for the
// ratio counters.
double medianSeconds(Conversion c, Path p, Frame& f) {
  static std::map<std::tuple<int, int, int, int>, double> cache;
  const auto key = std::make_tuple(int(c), int(p), f.width, f.height);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  PathRunner run(c, p, f);
  run();
  std::vector<double> times;
  for (int i = 0; i < 15; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    benchmark::ClobberMemory();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + 7, times.end());
  return cache[key] = times[7];
}

void benchmarkPath(benchmark::State& state, Conversion c, Path p, std::int32_t w,
                   std::int32_t h) {
  Frame& f = frameOf(w, h);
  PathRunner run(c, p, f);
  if (!run()) {
    state.SkipWithError("conversion failed");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(f.output());
    benchmark::ClobberMemory();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      double(state.iterations());
  state.counters["MP/s"] =
      benchmark::Counter(double(f.pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ns/px"] = seconds * 1e9 / double(f.pixels);
  if (p != Path::Floor) state.counters["xFloor"] = seconds / medianSeconds(c, Path::Floor, f);
#if defined(PXL_BENCH_OPENCV)
  if (p == Path::Accelerated || p == Path::Portable)
    state.counters["xOpenCV"] = medianSeconds(c, Path::OpenCV, f) / seconds;
#endif
}

}  // namespace

int main(int argc, char** argv) {
#if defined(PXL_BENCH_OPENCV)
  cv::setNumThreads(1);
#endif
  const std::pair<int, int> sizes[] = {{640, 480}, {1920, 1080}, {4096, 3072}};
  std::vector<Path> paths = {Path::Accelerated, Path::Portable, Path::Floor};
#if defined(PXL_BENCH_OPENCV)
  paths.push_back(Path::OpenCV);
#endif
  for (const Conversion c :
       {Conversion::Greyscale, Conversion::Planar, Conversion::Packed16, Conversion::Packed32})
    for (const auto& [w, h] : sizes)
      for (const Path p : paths) {
        const std::string name = std::string(nameOf(c)) + "/" + nameOf(p) + "/" +
                                 std::to_string(w) + "x" + std::to_string(h);
        benchmark::RegisterBenchmark(name.c_str(), benchmarkPath, c, p, w, h)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
      }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
