// Timings of pxlraw_convert on 1920 x 1080 and 4096 x 3072 frames, one
// thread, for these conversions:
//   unpack-<packing>   a packed row format to SAMPLES16 (default options);
//   planes16-16le12    a 12-bit mosaic in 16-bit words demosaiced to PLANES16;
//   planes16-csi2-12   a CSI-2 RAW12 mosaic demosaiced to PLANES16;
//   planes16full-csi2-12  the same with black level and gains, in full
//                      16-bit scale (PXLRAW_SCALE_FULL);
//   rgb24-csi2-12      a CSI-2 RAW12 mosaic with black level 64 and gains
//                      1.6, 1.0, 1.3 demosaiced to RGB24 (8-bit mapping);
//   ...-gradient       the same by the gradient-corrected demosaic (OpenCV
//                      has no such method for 16-bit mosaics: no opencv
//                      path);
//   rgb24-8bit         an 8-bit mosaic, default options, to RGB24; with
//                      -gradient by the gradient-corrected demosaic, whose
//                      opencv path is OpenCV's edge-aware demosaic
//                      (COLOR_Bayer*2RGB_EA);
//   develop-csi2-12    the whole develop pipeline: a CSI-2 RAW12 mosaic
//                      with black level and gains, gradient-corrected, a
//                      camera-to-sRGB colour matrix and the sRGB curve, to
//                      RGB24 (no opencv path).
// Paths:
//   pxlraw     the export as a caller gets it (the widest kernels the
//              processor runs; PXLRT_CPU_MASK=1 runs SSE2);
//   portable   the export with the optimisation-inhibit hook set (the
//              scalar reference kernels);
//   floor      each source row copied into its output row and the rest of
//              the output row cleared: the bytes read and written once
//              (the bandwidth floor);
//   opencv     for the demosaics, what a caller does with OpenCV: the
//              packed rows unpacked to 16 bits in plain C++, black level
//              subtracted (cv::subtract), the mosaic demosaiced by
//              cv::cvtColor (COLOR_Bayer*2RGB on CV_16U), the gains
//              (cv::multiply), then cv::split to planes or convertTo to
//              8 bits with the scale 255 / W.
// Counters: ns/px, MP/s, xFloor (time over the floor's) and xOpenCV
// (OpenCV's time over this one's).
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
#include "pxl/pxlrt.h"
#include "pxl/raw.h"

#if defined(PXL_BENCH_OPENCV)
#  include <opencv2/core.hpp>
#  include <opencv2/core/utility.hpp>
#  include <opencv2/imgproc.hpp>
#endif

namespace {

struct Conversion {
  std::string name;
  std::int32_t packing;
  std::int32_t bits;
  std::int32_t format;
  bool levels;  // black level 64 and gains 1.6, 1.0, 1.3
  bool full16 = false;  // PXLRAW_SCALE_FULL
  bool gradient = false;  // PXLRAW_DEMOSAIC_GRADIENT
  bool develop = false;  // kDevelopMatrix and PXLRAW_CURVE_SRGB
};

const Conversion kConversions[] = {
    {"unpack-csi2-10", PXLRAW_PACKING_CSI2, 10, PXLRAW_FORMAT_SAMPLES16, false},
    {"unpack-csi2-12", PXLRAW_PACKING_CSI2, 12, PXLRAW_FORMAT_SAMPLES16, false},
    {"unpack-csi2-14", PXLRAW_PACKING_CSI2, 14, PXLRAW_FORMAT_SAMPLES16, false},
    {"unpack-pfnc-10", PXLRAW_PACKING_PFNC, 10, PXLRAW_FORMAT_SAMPLES16, false},
    {"unpack-pfnc-12", PXLRAW_PACKING_PFNC, 12, PXLRAW_FORMAT_SAMPLES16, false},
    {"unpack-pfnc-14", PXLRAW_PACKING_PFNC, 14, PXLRAW_FORMAT_SAMPLES16, false},
    {"unpack-gige-12", PXLRAW_PACKING_GIGE12, 12, PXLRAW_FORMAT_SAMPLES16, false},
    {"unpack-16msb-12", PXLRAW_PACKING_16LE_MSB, 12, PXLRAW_FORMAT_SAMPLES16, false},
    {"planes16-16le12", PXLRAW_PACKING_16LE, 12, PXLRAW_FORMAT_PLANES16, false},
    {"planes16-csi2-12", PXLRAW_PACKING_CSI2, 12, PXLRAW_FORMAT_PLANES16, false},
    {"planes16full-csi2-12", PXLRAW_PACKING_CSI2, 12, PXLRAW_FORMAT_PLANES16, true, true},
    {"rgb24-csi2-12", PXLRAW_PACKING_CSI2, 12, PXLRAW_FORMAT_RGB24, true},
    {"planes16-16le12-gradient", PXLRAW_PACKING_16LE, 12, PXLRAW_FORMAT_PLANES16, false, false, true},
    {"rgb24-csi2-12-gradient", PXLRAW_PACKING_CSI2, 12, PXLRAW_FORMAT_RGB24, true, false, true},
    {"rgb24-8bit", PXLRAW_PACKING_8BIT, 8, PXLRAW_FORMAT_RGB24, false},
    {"rgb24-8bit-gradient", PXLRAW_PACKING_8BIT, 8, PXLRAW_FORMAT_RGB24, false, false, true},
    {"develop-csi2-12", PXLRAW_PACKING_CSI2, 12, PXLRAW_FORMAT_RGB24, true, false, true, true},
};
constexpr std::uint32_t kBlack = 64;
constexpr std::uint32_t kGains[3] = {6554, 4096, 5325};  // 1.6, 1.0, 1.3 in Q12
// A camera-to-sRGB matrix of the usual size (rows sum to 1.0), Q12.
constexpr std::int32_t kDevelopMatrix[9] = {7045, -2458, -491, -983, 6144, -1065, 164, -2130, 6062};

std::int64_t outputBytesPerPel(std::int32_t format) {
  switch (format) {
    case PXLRAW_FORMAT_SAMPLES16: return 2;
    case PXLRAW_FORMAT_PLANES16: return 6;
    default: return 3;
  }
}

// One frame: the packed source (random bytes, rows packed) and the output.
struct Frame {
  Frame(const Conversion& c, std::int32_t w, std::int32_t h) : conversion(c), width(w), height(h) {
    pxlraw_rowBytes(w, c.packing, c.bits, &rowBytes);
    sourceBytes.resize(std::size_t(rowBytes) * std::size_t(h) + 64);
    pxlbench::fillRandom(sourceBytes, 11);
    outRowBytes = outputBytesPerPel(c.format) == 6 ? 2 * std::int64_t{w}
                                                   : outputBytesPerPel(c.format) * w;
    const int planes = c.format == PXLRAW_FORMAT_PLANES16 ? 3 : 1;
    outputBytes.resize(std::size_t(outRowBytes) * std::size_t(h) * planes + 64);
  }
  const std::uint8_t* source() { return pxlbench::aligned64(sourceBytes); }
  std::uint8_t* plane(int p) {
    return pxlbench::aligned64(outputBytes) + std::size_t(p) * std::size_t(outRowBytes) * height;
  }
  std::size_t pixels() const { return std::size_t(width) * std::size_t(height); }

  const Conversion& conversion;
  std::int32_t width, height;
  std::int64_t rowBytes = 0, outRowBytes = 0;
  std::vector<std::uint8_t> sourceBytes, outputBytes;
};

std::uint32_t convert(Frame& f) {
  pxlraw_Source source;
  pxlraw_initSource(&source, sizeof source);
  source.width = f.width;
  source.height = f.height;
  source.packing = f.conversion.packing;
  source.bits = f.conversion.bits;
  source.pattern = PXLRAW_PATTERN_RGGB;
  source.data = f.source();
  source.stride = f.rowBytes;
  pxlraw_Output output;
  pxlraw_initOutput(&output, sizeof output);
  output.format = f.conversion.format;
  for (int p = 0; p < (f.conversion.format == PXLRAW_FORMAT_PLANES16 ? 3 : 1); ++p)
    output.data[p] = f.plane(p);
  output.stride = f.outRowBytes;
  pxlraw_Options options;
  pxlraw_initOptions(&options, sizeof options);
  if (f.conversion.gradient) options.demosaic = PXLRAW_DEMOSAIC_GRADIENT;
  if (f.conversion.levels) {
    for (std::uint32_t& b : options.blackLevel) b = kBlack;
    for (int k = 0; k < 3; ++k) options.gain[k] = kGains[k];
  }
  if (f.conversion.full16) options.scale16 = PXLRAW_SCALE_FULL;
  if (f.conversion.develop) {
    for (int i = 0; i < 9; ++i) options.colourMatrix[i] = kDevelopMatrix[i];
    options.curve = PXLRAW_CURVE_SRGB;
  }
  return pxlraw_convert(&source, &options, &output);
}

std::int32_t inhibitAll(const char*) { return 1; }

// Each source row into its output row, the rest of the output cleared.
void copyFloor(Frame& f) {
  const int planes = f.conversion.format == PXLRAW_FORMAT_PLANES16 ? 3 : 1;
  const std::size_t in = std::size_t(f.rowBytes), out = std::size_t(f.outRowBytes) * planes;
  std::uint8_t* dst = f.plane(0);
  const std::uint8_t* src = f.source();
  for (std::int32_t r = 0; r < f.height; ++r) {
    std::uint8_t* row = dst + std::size_t(r) * out;
    std::memcpy(row, src + std::size_t(r) * in, std::min(in, out));
    if (out > in) std::memset(row + in, 0, out - in);
  }
}

#if defined(PXL_BENCH_OPENCV)
// The packed source as 16-bit samples, as a caller writes it for OpenCV.
void unpackPlain(Frame& f, cv::Mat& samples) {
  const Conversion& c = f.conversion;
  for (std::int32_t r = 0; r < f.height; ++r) {
    const std::uint8_t* p = f.source() + std::size_t(r) * std::size_t(f.rowBytes);
    auto* out = samples.ptr<std::uint16_t>(r);
    if (c.packing == PXLRAW_PACKING_16LE) {
      for (std::int32_t i = 0; i < f.width; ++i)
        out[i] = static_cast<std::uint16_t>((p[2 * i] | p[2 * i + 1] << 8) & 0x0FFF);
    } else {  // CSI-2 RAW12
      for (std::int32_t i = 0; i < f.width; i += 2, p += 3) {
        out[i] = static_cast<std::uint16_t>(p[0] << 4 | (p[2] & 0x0F));
        out[i + 1] = static_cast<std::uint16_t>(p[1] << 4 | p[2] >> 4);
      }
    }
  }
}

struct OpenCvRun {
  explicit OpenCvRun(Frame& f) : frame(f), samples(f.height, f.width, CV_16UC1) {
    if (f.conversion.format == PXLRAW_FORMAT_PLANES16)
      for (int p = 0; p < 3; ++p)
        planes[p] = cv::Mat(f.height, f.width, CV_16UC1, f.plane(p));
    else
      rgb24 = cv::Mat(f.height, f.width, CV_8UC3, f.plane(0));
  }
  bool operator()() {
    const Conversion& c = frame.conversion;
    if (c.packing == PXLRAW_PACKING_8BIT) {
      // OpenCV's own 8-bit demosaics, straight into the output.
      const cv::Mat mosaic(frame.height, frame.width, CV_8UC1,
                           const_cast<std::uint8_t*>(frame.source()), std::size_t(frame.rowBytes));
      cv::cvtColor(mosaic, rgb24, c.gradient ? cv::COLOR_BayerBG2RGB_EA : cv::COLOR_BayerBG2RGB);
      return true;
    }
    if (c.format == PXLRAW_FORMAT_SAMPLES16 || c.gradient) return false;
    unpackPlain(frame, samples);
    const double white = c.levels ? 4095.0 - kBlack : 4095.0;
    if (c.levels) cv::subtract(samples, cv::Scalar(kBlack), samples);
    // OpenCV names a mosaic by the second row's first two sites: RGGB is
    // its BayerBG.
    cv::cvtColor(samples, rgb, cv::COLOR_BayerBG2RGB);
    if (c.levels) {
      cv::multiply(rgb, cv::Scalar(kGains[0] / 4096.0, kGains[1] / 4096.0, kGains[2] / 4096.0),
                   rgb);
      cv::min(rgb, cv::Scalar::all(white), rgb);
    }
    if (c.format == PXLRAW_FORMAT_PLANES16) {
      if (c.full16) rgb.convertTo(rgb, CV_16U, 65535.0 / white);
      cv::split(rgb, planes);
    } else {
      rgb.convertTo(rgb24, CV_8U, 255.0 / white);
    }
    return true;
  }
  Frame& frame;
  cv::Mat samples, rgb, rgb24;
  cv::Mat planes[3];
};
#endif

struct PathRunner {
  PathRunner(const std::string& p, Frame& f) : path(p), frame(f)
#if defined(PXL_BENCH_OPENCV)
        , opencv(f)
#endif
  {}
  bool operator()() {
    if (path == "pxlraw") return convert(frame) == statusOk;
    if (path == "portable") {
      rt_optimizationInhibitedHook = &inhibitAll;
      const std::uint32_t s = convert(frame);
      rt_optimizationInhibitedHook = nullptr;
      return s == statusOk;
    }
    if (path == "floor") {
      copyFloor(frame);
      return true;
    }
#if defined(PXL_BENCH_OPENCV)
    if (path == "opencv") return opencv();
#endif
    return false;
  }
  std::string path;
  Frame& frame;
#if defined(PXL_BENCH_OPENCV)
  OpenCvRun opencv;
#endif
};

Frame& frameOf(const Conversion& c, std::int32_t w, std::int32_t h) {
  static std::map<std::tuple<std::string, int, int>, Frame> frames;
  const auto key = std::make_tuple(c.name, w, h);
  auto it = frames.find(key);
  if (it == frames.end()) it = frames.try_emplace(key, c, w, h).first;
  return it->second;
}

// Median seconds of one run of a path, measured once per process, for the
// ratio counters (0 when the path does not run this conversion).
double medianSeconds(const std::string& path, Frame& f) {
  static std::map<std::tuple<std::string, std::string, int>, double> cache;
  const auto key = std::make_tuple(path, f.conversion.name, f.width);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  PathRunner run(path, f);
  if (!run()) return cache[key] = 0;
  std::vector<double> times;
  for (int i = 0; i < 9; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    benchmark::ClobberMemory();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + 4, times.end());
  return cache[key] = times[4];
}

void benchmarkPath(benchmark::State& state, const Conversion* c, std::string path, std::int32_t w,
                   std::int32_t h) {
  Frame& f = frameOf(*c, w, h);
  PathRunner run(path, f);
  if (!run()) {
    state.SkipWithError("not run");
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
      benchmark::Counter(double(f.pixels()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ns/px"] = seconds * 1e9 / double(f.pixels());
  if (path != "floor") state.counters["xFloor"] = seconds / medianSeconds("floor", f);
#if defined(PXL_BENCH_OPENCV)
  if (path != "floor" && path != "opencv")
    if (const double cv = medianSeconds("opencv", f); cv > 0) state.counters["xOpenCV"] = cv / seconds;
#endif
}

}  // namespace

int main(int argc, char** argv) {
#if defined(PXL_BENCH_OPENCV)
  cv::setNumThreads(1);
#endif
  std::vector<std::string> paths = {"pxlraw", "portable", "floor"};
#if defined(PXL_BENCH_OPENCV)
  paths.push_back("opencv");
#endif
  const std::pair<int, int> sizes[] = {{1920, 1080}, {4096, 3072}};
  for (const Conversion& c : kConversions)
    for (const auto& [w, h] : sizes)
      for (const std::string& p : paths) {
        if (p == "opencv" && c.format == PXLRAW_FORMAT_SAMPLES16) continue;
        const std::string name = c.name + "/" + p + "/" + std::to_string(w) + "x" + std::to_string(h);
        benchmark::RegisterBenchmark(name.c_str(), benchmarkPath, &c, p, w, h)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
      }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
