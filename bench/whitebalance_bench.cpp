// Timings of the white-balanced RGBI conversion on 640 x 480, 1920 x 1080
// and 4096 x 3072 mosaics, one thread:
//   image        pxl_convertBayer8ToWhiteBalancedRGBITyped, as a caller gets it;
//   chunk        the same image through the chunk export in bands of 64 rows,
//                each given its neighbour rows;
//   partial      partial processing with one update per arriving row, so
//                that each update converts two rows;
//   <variant>    the whole image through one row-kernel variant directly
//                (avx2, sse2, scalar: every variant this build has), each
//                row with its mirrored neighbours, as the export runs it;
//   floor        a plain copy that reads the mosaic and writes the four
//                planes (the bandwidth floor);
//   opencv       the fastest OpenCV pipeline we found for the same work,
//                seven calls: demosaic (cvtColor), the planes (split), the
//                gains (convertTo with a scale, one per plane) and the
//                weighted intensity (two addWeighted), when built with
//                OpenCV. One multiply of the interleaved image by the gains
//                and one transform for the intensity do the same in four
//                calls but take about three times as long here.
// Counters as in bayer_bench.cpp: MP/s, xFloor and xOpenCV. bench/run.sh
// prints them as a table.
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
#include "whitebalance/balance_tables.h"
#include "whitebalance/kernels/kernels.h"

#if defined(PXL_BENCH_OPENCV)
#  include <opencv2/core.hpp>
#  include <opencv2/core/utility.hpp>
#  include <opencv2/imgproc.hpp>
#endif

namespace {

namespace wb = pxl::whitebalance;

constexpr std::int32_t kPatternType = 3;  // GBRG
constexpr double kGains[3] = {1.6, 1.0, 1.3};
constexpr double kWeights[3] = {0.299, 0.587, 0.114};
constexpr std::int32_t kChunkRows = 64;

// One mosaic and four planes, rows packed, each at a 64-byte boundary.
struct Frame {
  Frame(std::int32_t w, std::int32_t h)
      : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)), mosaicBytes(pixels + 64),
        outputBytes(4 * pixels + 64) {
    pxlbench::fillRandom(mosaicBytes, 7);
  }
  std::uint8_t* mosaic() { return pxlbench::aligned64(mosaicBytes); }
  std::uint8_t* plane(int p) { return pxlbench::aligned64(outputBytes) + std::size_t(p) * pixels; }
  const std::uint8_t* row(std::int32_t r) { return mosaic() + std::size_t(r) * std::size_t(width); }

  std::int32_t width, height;
  std::size_t pixels;
  std::vector<std::uint8_t> mosaicBytes;
  std::vector<std::uint8_t> outputBytes;
};

std::uint32_t convertImage(Frame& f) {
  return pxl_convertBayer8ToWhiteBalancedRGBITyped(
      f.width, f.height, f.mosaic(), f.width, kPatternType, kGains[0], kGains[1], kGains[2],
      kWeights[0], kWeights[1], kWeights[2], f.plane(0), f.plane(1), f.plane(2), f.plane(3),
      f.width);
}

// Bands of kChunkRows rows (an even count, so each band keeps the image's
// pattern type), each with the image rows above and below it.
std::uint32_t convertChunks(Frame& f) {
  for (std::int32_t top = 0; top < f.height; top += kChunkRows) {
    const std::int32_t rows = std::min(kChunkRows, f.height - top);
    const std::size_t offset = std::size_t(top) * std::size_t(f.width);
    const std::uint8_t* above = top > 0 ? f.row(top - 1) : nullptr;
    const std::uint8_t* below = top + rows < f.height ? f.row(top + rows) : nullptr;
    const std::uint32_t s = pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
        f.width, rows, f.row(top), above, below, f.width, kPatternType, kGains[0], kGains[1],
        kGains[2], kWeights[0], kWeights[1], kWeights[2], f.plane(0) + offset,
        f.plane(1) + offset, f.plane(2) + offset, f.plane(3) + offset, f.width);
    if (s != statusOk) return s;
  }
  return statusOk;
}

// Partial processing of a frame that arrives one row at a time.
std::uint32_t convertPartially(Frame& f) {
  RGBIPartialState state;
  std::uint32_t s = pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
      f.width, f.height, f.mosaic(), f.width, kPatternType, kGains[0], kGains[1], kGains[2],
      kWeights[0], kWeights[1], kWeights[2], f.plane(0), f.plane(1), f.plane(2), f.plane(3),
      f.width, &state);
  for (std::int32_t row = 0; row < f.height && s == statusOk; ++row)
    s = pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(row, 0, 0, &state);
  return s;
}

// The export's row loop around one variant's row kernel (pattern type 3:
// even rows are blue rows starting with green, odd rows red rows starting
// with red).
void convertThrough(const wb::kernels::KernelTable& table, Frame& f) {
  wb::BalanceTables tables;
  buildBalanceTables({410, 256, 333}, {77, 150, 29}, tables);
  const wb::kernels::BalancedRowClass classes[2] = {{false, false}, {true, true}};
  for (std::int32_t i = 0; i < f.height; ++i) {
    const std::int32_t up = i > 0 ? i - 1 : 1, down = i + 1 < f.height ? i + 1 : up;
    const std::size_t offset = std::size_t(i) * std::size_t(f.width);
    table.demosaicBalancedRow(tables, classes[i & 1], {f.row(up), f.row(i), f.row(down)},
                              f.width,
                              {f.plane(0) + offset, f.plane(1) + offset, f.plane(2) + offset,
                               f.plane(3) + offset});
  }
}

// The copy floor: each mosaic row copied into the same row of each plane.
void copyFloor(Frame& f) {
  const std::size_t w = std::size_t(f.width);
  for (std::int32_t r = 0; r < f.height; ++r)
    for (int p = 0; p < 4; ++p) std::memcpy(f.plane(p) + std::size_t(r) * w, f.row(r), w);
}

#if defined(PXL_BENCH_OPENCV)
struct OpenCvRun {
  explicit OpenCvRun(Frame& f)
      : mosaic(f.height, f.width, CV_8UC1, f.mosaic()),
        planes{cv::Mat(f.height, f.width, CV_8UC1, f.plane(2)),
               cv::Mat(f.height, f.width, CV_8UC1, f.plane(1)),
               cv::Mat(f.height, f.width, CV_8UC1, f.plane(0))},
        intensity(f.height, f.width, CV_8UC1, f.plane(3)) {}
  void operator()() {
    cv::cvtColor(mosaic, bgr, cv::COLOR_BayerGR2BGR);
    cv::split(bgr, planes);
    // Planes in OpenCV's order blue, green, red.
    for (int p = 0; p < 3; ++p) planes[p].convertTo(planes[p], CV_8U, kGains[2 - p]);
    cv::addWeighted(planes[0], kWeights[2], planes[1], kWeights[1], 0, blueGreen);
    cv::addWeighted(blueGreen, 1.0, planes[2], kWeights[0], 0, intensity);
  }
  cv::Mat mosaic, bgr, blueGreen;
  cv::Mat planes[3];
  cv::Mat intensity;
};
#endif

// A path: an export, a kernel variant, the floor or OpenCV.
struct Path {
  std::string name;
  const wb::kernels::KernelTable* variant;  // for the variant paths
};

struct PathRunner {
  PathRunner(const Path& p, Frame& f) : path(p), frame(f)
#if defined(PXL_BENCH_OPENCV)
        , opencv(f)
#endif
  {}
  bool operator()() {
    if (path.variant != nullptr) {
      convertThrough(*path.variant, frame);
      return true;
    }
    if (path.name == "image") return convertImage(frame) == statusOk;
    if (path.name == "chunk") return convertChunks(frame) == statusOk;
    if (path.name == "partial") return convertPartially(frame) == statusOk;
    if (path.name == "floor") {
      copyFloor(frame);
      return true;
    }
#if defined(PXL_BENCH_OPENCV)
    if (path.name == "opencv") {
      opencv();
      return true;
    }
#endif
    return false;
  }
  const Path& path;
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
double medianSeconds(const Path& p, Frame& f) {
  static std::map<std::tuple<std::string, int, int>, double> cache;
  const auto key = std::make_tuple(p.name, f.width, f.height);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  PathRunner run(p, f);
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

void benchmarkPath(benchmark::State& state, Path p, std::int32_t w, std::int32_t h) {
  Frame& f = frameOf(w, h);
  PathRunner run(p, f);
  if (!run()) {
    state.SkipWithError("conversion failed");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(f.plane(0));
    benchmark::ClobberMemory();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      double(state.iterations());
  state.counters["MP/s"] =
      benchmark::Counter(double(f.pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ns/px"] = seconds * 1e9 / double(f.pixels);
  if (p.name != "floor") state.counters["xFloor"] = seconds / medianSeconds({"floor", nullptr}, f);
#if defined(PXL_BENCH_OPENCV)
  if (p.name != "floor" && p.name != "opencv")
    state.counters["xOpenCV"] = medianSeconds({"opencv", nullptr}, f) / seconds;
#endif
}

}  // namespace

int main(int argc, char** argv) {
#if defined(PXL_BENCH_OPENCV)
  cv::setNumThreads(1);
#endif
  rt_CpuFeatures features{};
  const std::uint32_t flags = rt_queryCpuFeatures(&features) < 0 ? 0u : features.flags;
  std::vector<Path> paths = {{"image", nullptr}, {"chunk", nullptr}, {"partial", nullptr}};
  for (const wb::kernels::Variant& v : wb::kernels::variants())
    if ((flags & v.set.requiredFlags) == v.set.requiredFlags) paths.push_back({v.set.name, v.table});
  paths.push_back({"floor", nullptr});
#if defined(PXL_BENCH_OPENCV)
  paths.push_back({"opencv", nullptr});
#endif
  const std::pair<int, int> sizes[] = {{640, 480}, {1920, 1080}, {4096, 3072}};
  for (const auto& [w, h] : sizes)
    for (const Path& p : paths) {
      const std::string name =
          "rgbi/" + p.name + "/" + std::to_string(w) + "x" + std::to_string(h);
      benchmark::RegisterBenchmark(name.c_str(), benchmarkPath, p, w, h)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
