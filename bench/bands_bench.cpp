// Timings of the band layer (pxl/bands.hpp) on 1920 x 1080 and 4096 x 3072
// frames, beside OpenCV's multi-threaded cv::cvtColor:
//   pxl-N     the band layer with N threads of its own (1, 2, 4, 8, 15);
//             pxl-1 is the one-call export;
//   pool-N    the band layer on a pxl::ThreadPool of N threads (2, 4, 8,
//             15) that lives across calls (no thread started per call);
//   process-N the band layer on the process-wide pool (onProcessPool(N));
//   auto      the band layer's default Parallelism(): threads of its own,
//             one per processor, as far as the frame pays for them (one
//             call below 32 MiB of output);
//   own-N     N threads of its own started per call with the default band
//             count (four per thread), whatever the frame's size: what
//             `auto` weighs against one call;
//   floor-15  a copy on the same pool of 15 threads that reads the frame and
//             writes as many bytes as the conversion: the memory bandwidth;
//   stream-15 the same copy with streaming stores, as the band layer writes
//             frames of 16 MiB and more;
//   cv-1      cv::cvtColor's closest conversion with cv::setNumThreads(1);
//   cv-N      the same with OpenCV's default thread count (N, reported).
// Workloads (8-bit Bayer mosaics of pattern type RGGB, and UYVY rows):
//   W1 grey       Bayer to greyscale      / OpenCV BayerBG2GRAY
//   W2 planes     Bayer to planar RGB     / OpenCV BayerBG2BGR (interleaved)
//   W3 packed16   Bayer to RGB16 pels     / OpenCV BayerBG2BGR, BGR2BGR565
//   W4 packed32   Bayer to RGB32 pels     / OpenCV BayerBG2BGRA
//   W5 rgbi       white-balanced RGBI     / OpenCV BayerBG2BGR, BGR2GRAY (no
//                                           gains: less work than ours)
//   Y  uyvy       UYVY to planar RGB      / OpenCV YUV2BGR_UYVY (interleaved)
// The counter ns/px is nanoseconds per output pixel. bench/bands.sh prints
// the medians as a table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "buffers.h"
#include "pxl/bands.hpp"
#include "pxl/pxl.h"

#if defined(PXL_BENCH_OPENCV)
#  include <opencv2/core.hpp>
#  include <opencv2/core/utility.hpp>
#  include <opencv2/imgproc.hpp>
#endif

namespace {

enum class Workload { Grey, Planes, Packed16, Packed32, Rgbi, Uyvy };

const char* nameOf(Workload w) {
  switch (w) {
    case Workload::Grey: return "W1-grey";
    case Workload::Planes: return "W2-planes";
    case Workload::Packed16: return "W3-packed16";
    case Workload::Packed32: return "W4-packed32";
    case Workload::Rgbi: return "W5-rgbi";
    case Workload::Uyvy: return "Y-uyvy-planes";
  }
  return "?";
}

// Source and output start at a 64-byte boundary, as OpenCV's own matrices
// do.
struct Frame {
  Frame(std::int32_t w, std::int32_t h)
      : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)),
        sourceBytes(2 * pixels + 64), outputBytes(4 * pixels + 64) {
    pxlbench::fillRandom(sourceBytes, 7);
    source = pxlbench::aligned64(sourceBytes);
    output = pxlbench::aligned64(outputBytes);
  }
  std::int32_t width, height;
  std::size_t pixels;
  std::vector<std::uint8_t> sourceBytes, outputBytes;
  std::uint8_t* source;  // the mosaic, or UYVY rows of 2 * width bytes
  std::uint8_t* output;
};

Frame& frameOf(std::int32_t w, std::int32_t h) {
  static std::map<std::pair<int, int>, Frame> frames;
  auto it = frames.find({w, h});
  if (it == frames.end()) it = frames.try_emplace({w, h}, w, h).first;
  return it->second;
}

std::uint32_t runPxl(Workload wl, Frame& f, const pxl::bands::Parallelism& p) {
  namespace b = pxl::bands;
  const std::int32_t w = f.width, h = f.height;
  const std::uint8_t* src = f.source;
  std::uint8_t* out = f.output;
  std::uint8_t* plane[4] = {out, out + f.pixels, out + 2 * f.pixels, out + 3 * f.pixels};
  switch (wl) {
    case Workload::Grey:
      return b::convertBayer8ToGreyscaleTyped(w, h, src, w, 1, 0.299, 0.587, 0.114, out, w, p);
    case Workload::Planes:
      return b::convertBayer8ToRGBTyped(w, h, src, w, 1, plane[0], plane[1], plane[2], w, p);
    case Workload::Packed16:
      return b::convertBayer8ToPacked16Typed(w, h, src, w, 1,
                                             reinterpret_cast<std::uint16_t*>(out), w, p);
    case Workload::Packed32:
      return b::convertBayer8ToPacked32Typed(w, h, src, w, 1,
                                             reinterpret_cast<std::uint32_t*>(out), w, p);
    case Workload::Rgbi:
      return b::convertBayer8ToWhiteBalancedRGBITyped(w, h, src, w, 1, 1.2, 1.0, 1.4, 0.299,
                                                      0.587, 0.114, plane[0], plane[1],
                                                      plane[2], plane[3], w, p);
    case Workload::Uyvy:
      return b::convertUYVYToRGB(2 * w, h, src, 2 * w, plane[0], plane[1], plane[2], w, p);
  }
  return 1;
}

// Bytes read and written per pixel by each workload.
int sourceBytes(Workload wl) { return wl == Workload::Uyvy ? 2 : 1; }
int outputBytes(Workload wl) {
  switch (wl) {
    case Workload::Grey: return 1;
    case Workload::Planes: return 3;
    case Workload::Packed16: return 2;
    case Workload::Packed32:
    case Workload::Rgbi: return 4;
    case Workload::Uyvy: return 3;
  }
  return 0;
}

// The copy floor on the pool: every band copies its source rows into each
// row-sized part of its output rows, so the frame is read and as many bytes
// written as the conversion writes, on the same threads; with ordinary
// stores, or with the streaming stores the band layer writes large frames
// with.
void copyFloor(Workload wl, Frame& f, pxl::ThreadPool& pool, bool streaming) {
  const std::size_t rowIn = std::size_t(f.width) * std::size_t(sourceBytes(wl));
  const std::size_t rowOut = std::size_t(f.width) * std::size_t(outputBytes(wl));
  const std::size_t bands = pool.threads();
  pool.run(bands, [&](std::size_t k) {
    const std::size_t first = std::size_t(f.height) * k / bands;
    const std::size_t end = std::size_t(f.height) * (k + 1) / bands;
    for (std::size_t r = first; r < end; ++r)
      for (std::size_t done = 0; done < rowOut; done += rowIn)
        pxl::bands::detail::copyRow(f.output + r * rowOut + done, f.source + r * rowIn,
                                    std::min(rowIn, rowOut - done), streaming);
    pxl::bands::detail::endStreaming(streaming);
  });
}

void benchmarkFloor(benchmark::State& state, Workload wl, std::int32_t w, std::int32_t h,
                    bool streaming) {
  Frame& f = frameOf(w, h);
  pxl::ThreadPool pool(15);
  copyFloor(wl, f, pool, streaming);
  for (auto _ : state) {
    copyFloor(wl, f, pool, streaming);
    benchmark::ClobberMemory();
  }
  state.counters["ns/px"] = benchmark::Counter(
      double(f.pixels) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// How a benchmark of the band layer runs its bands.
enum class Runner { own, ownDefaultBands, pool, process, automatic };

void benchmarkPxl(benchmark::State& state, Workload wl, std::int32_t w, std::int32_t h,
                  unsigned threads, Runner runner) {
  Frame& f = frameOf(w, h);
  static std::map<unsigned, pxl::ThreadPool> pools;
  pxl::bands::Parallelism p(threads, threads);
  switch (runner) {
    case Runner::own: break;
    case Runner::ownDefaultBands: p = pxl::bands::Parallelism(threads, 4 * threads); break;
    case Runner::pool:
      p = pxl::bands::onPool(pools.try_emplace(threads, threads).first->second);
      break;
    case Runner::process: p = pxl::bands::onProcessPool(threads); break;
    case Runner::automatic: p = pxl::bands::Parallelism(); break;
  }
  if (runPxl(wl, f, p) != statusOk) {
    state.SkipWithError("conversion failed");
    return;
  }
  for (auto _ : state) {
    runPxl(wl, f, p);
    benchmark::ClobberMemory();
  }
  state.counters["ns/px"] = benchmark::Counter(
      double(f.pixels) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

#if defined(PXL_BENCH_OPENCV)
struct OpenCvRun {
  explicit OpenCvRun(Frame& f, Workload wl)
      : workload(wl),
        source(f.height, f.width, wl == Workload::Uyvy ? CV_8UC2 : CV_8UC1, f.source) {}
  void operator()() {
    switch (workload) {
      case Workload::Grey: cv::cvtColor(source, out, cv::COLOR_BayerBG2GRAY); break;
      case Workload::Planes: cv::cvtColor(source, out, cv::COLOR_BayerBG2BGR); break;
      case Workload::Packed16:
        cv::cvtColor(source, bgr, cv::COLOR_BayerBG2BGR);
        cv::cvtColor(bgr, out, cv::COLOR_BGR2BGR565);
        break;
      case Workload::Packed32: cv::cvtColor(source, out, cv::COLOR_BayerBG2BGRA); break;
      case Workload::Rgbi:
        cv::cvtColor(source, bgr, cv::COLOR_BayerBG2BGR);
        cv::cvtColor(bgr, out, cv::COLOR_BGR2GRAY);
        break;
      case Workload::Uyvy: cv::cvtColor(source, out, cv::COLOR_YUV2BGR_UYVY); break;
    }
  }
  Workload workload;
  cv::Mat source, bgr, out;
};

void benchmarkOpenCv(benchmark::State& state, Workload wl, std::int32_t w, std::int32_t h,
                     bool oneThread) {
  Frame& f = frameOf(w, h);
  cv::setNumThreads(oneThread ? 1 : -1);  // -1: OpenCV's default
  OpenCvRun run(f, wl);
  run();
  for (auto _ : state) {
    run();
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = cv::getNumThreads();
  state.counters["ns/px"] = benchmark::Counter(
      double(f.pixels) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
#endif

}  // namespace

void registerPxl(const std::string& name, Workload wl, std::int32_t w, std::int32_t h,
                 unsigned threads, Runner runner) {
  benchmark::RegisterBenchmark(name.c_str(), benchmarkPxl, wl, w, h, threads, runner)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
}

int main(int argc, char** argv) {
  const std::pair<int, int> sizes[] = {{1920, 1080}, {4096, 3072}};
  // Where threads started per call begin to pay: one call, the default and
  // own threads at sizes from VGA to 4K.
  const std::pair<int, int> sweep[] = {{640, 480}, {1280, 720}, {1920, 1080}, {2560, 1440},
                                       {3840, 2160}, {4096, 3072}};
  const Workload workloads[] = {Workload::Grey,     Workload::Planes, Workload::Packed16,
                                Workload::Packed32, Workload::Rgbi,   Workload::Uyvy};
  for (const Workload wl : workloads)
    for (const auto& [w, h] : sweep) {
      const std::string prefix = std::string("sweep/") + nameOf(wl) + "/" + std::to_string(w) +
                                 "x" + std::to_string(h) + "/";
      registerPxl(prefix + "pxl-1", wl, w, h, 1, Runner::own);
      registerPxl(prefix + "auto", wl, w, h, 0, Runner::automatic);
      for (const unsigned t : {2u, 4u, 8u, 15u})
        registerPxl(prefix + "own-" + std::to_string(t), wl, w, h, t, Runner::ownDefaultBands);
    }
  for (const Workload wl : workloads)
    for (const auto& [w, h] : sizes) {
      const std::string prefix =
          std::string(nameOf(wl)) + "/" + std::to_string(w) + "x" + std::to_string(h) + "/";
      for (const unsigned t : {1u, 2u, 4u, 8u, 15u})
        registerPxl(prefix + "pxl-" + std::to_string(t), wl, w, h, t, Runner::own);
      for (const unsigned t : {2u, 4u, 8u, 15u})
        registerPxl(prefix + "pool-" + std::to_string(t), wl, w, h, t, Runner::pool);
      registerPxl(prefix + "process-15", wl, w, h, 15, Runner::process);
      registerPxl(prefix + "auto", wl, w, h, 0, Runner::automatic);
      benchmark::RegisterBenchmark((prefix + "floor-15").c_str(), benchmarkFloor, wl, w, h,
                                   false)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark((prefix + "stream-15").c_str(), benchmarkFloor, wl, w, h,
                                   true)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
#if defined(PXL_BENCH_OPENCV)
      benchmark::RegisterBenchmark((prefix + "cv-1").c_str(), benchmarkOpenCv, wl, w, h, true)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark((prefix + "cv-N").c_str(), benchmarkOpenCv, wl, w, h, false)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
#endif
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
