// Timings of the YUV and RGB24 exports on 640 x 480, 1920 x 1080 and
// 4096 x 3072 images, one thread:
//   pxl     the export as a caller gets it;
//   floor   a plain copy that reads every source byte and writes as many
//           output bytes as the export (the bandwidth floor);
//   libyuv, opencv  the closest conversion of each peer library, one
//           thread (when the bench was built with them).
// Names are export/path/WxH; counters ns/px and MP/s (per output pixel).
// bench/run.sh yuv prints them as a table with the ratios to the floor and
// to the fastest peer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "buffers.h"
#include "pxl/pxl.h"

#if defined(PXL_BENCH_OPENCV)
#  include <opencv2/core.hpp>
#  include <opencv2/core/utility.hpp>
#  include <opencv2/imgproc.hpp>
#endif
#if defined(PXL_BENCH_LIBYUV)
#  include <libyuv/convert.h>
#  include <libyuv/convert_argb.h>
#  include <libyuv/planar_functions.h>
#endif

namespace {

// One image: source rows of the widest format and room for every output,
// each at a 64-byte boundary as a frame buffer would be.
struct Frame {
  Frame(std::int32_t w, std::int32_t h)
      : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)),
        sourceBytes(3 * pixels + 64), outputBytes(4 * pixels + 64), discard(3 * std::size_t(w)) {
    pxlbench::fillRandom(sourceBytes, 7);
  }
  std::uint8_t* source() { return pxlbench::aligned64(sourceBytes); }
  std::uint8_t* output() { return pxlbench::aligned64(outputBytes); }
  std::uint8_t* plane(int p) { return output() + std::size_t(p) * pixels; }

  std::int32_t width, height;
  std::size_t pixels;
  std::vector<std::uint8_t> sourceBytes, outputBytes, discard;
};

// One export: source bytes per pixel (times 2, so 4:1:1 fits), output
// planes, and the call on a frame whose rows are packed.
struct Export {
  const char* name;
  int sourceHalfBytes;  // source bytes per pixel, times 2
  int planes;
  std::function<std::uint32_t(Frame&)> run;
};

std::int32_t sourceWidth(const Export& e, const Frame& f) {
  return f.width * e.sourceHalfBytes / 2;
}

std::vector<Export> exports() {
  using Grey = uint32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t);
  using Planar = uint32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, uint8_t*,
                              uint8_t*, int32_t);
  std::vector<Export> list;
  const auto grey = [&list](const char* name, int halfBytes, Grey f) {
    list.push_back({name, halfBytes, 1, [f, halfBytes](Frame& fr) {
                      const std::int32_t w = fr.width * halfBytes / 2;
                      return f(w, fr.height, fr.source(), w, fr.plane(0), fr.width);
                    }});
  };
  const auto planar = [&list](const char* name, int halfBytes, Planar f) {
    list.push_back({name, halfBytes, 3, [f, halfBytes](Frame& fr) {
                      const std::int32_t w = fr.width * halfBytes / 2;
                      return f(w, fr.height, fr.source(), w, fr.plane(0), fr.plane(1),
                               fr.plane(2), fr.width);
                    }});
  };
  grey("uyvy-grey", 4, pxl_convertUYVYToGreyscale);
  grey("uyyvyy-grey", 3, pxl_convertUYYVYYToGreyscale);
  grey("uyv-grey", 6, pxl_convertUYVToGreyscale);
  list.push_back({"rgb24-grey", 6, 1, [](Frame& fr) {
                    const std::int32_t w = 3 * fr.width;
                    return pxl_convertRGB24ToGreyscale(w, fr.height, fr.source(), w, 0.299,
                                                       0.587, 0.114, fr.plane(0), fr.width);
                  }});
  planar("uyvy-planes", 4, pxl_convertUYVYToRGB);
  planar("uyyvyy-planes", 3, pxl_convertUYYVYYToRGB);
  planar("uyv-planes", 6, pxl_convertUYVToRGB);
  planar("rgb24-planes", 6, pxl_convertRGB24ToRGB);
  return list;
}

// The copy floor: each output row is filled by copying its source row
// (again from its start where the output row is longer); a source row
// longer than the output is read to its end into a small discard row.
void copyFloor(const Export& e, Frame& f) {
  const auto in = std::size_t(sourceWidth(e, f));
  const auto out = std::size_t(f.width) * std::size_t(e.planes);
  for (std::int32_t r = 0; r < f.height; ++r) {
    const std::uint8_t* s = f.source() + std::size_t(r) * in;
    std::size_t written = 0;
    for (int p = 0; p < e.planes; ++p) {
      std::uint8_t* d = f.plane(p) + std::size_t(r) * std::size_t(f.width);
      for (std::size_t done = 0; done < std::size_t(f.width);) {
        const std::size_t from = written % in;
        const std::size_t n = std::min(std::size_t(f.width) - done, in - from);
        std::memcpy(d + done, s + from, n);
        done += n;
        written += n;
      }
    }
    if (out < in) std::memcpy(f.discard.data(), s + out, in - out);
  }
}

// A peer's closest conversion of an export, one thread; peers are set up
// per frame (intermediate images allocated once).
using PeerRun = std::function<void(Frame&)>;

std::map<std::string, std::map<std::string, PeerRun>> peers() {
  std::map<std::string, std::map<std::string, PeerRun>> p;
#if defined(PXL_BENCH_LIBYUV)
  // Luma bytes only, no range expansion.
  p["uyvy-grey"]["libyuv"] = [](Frame& f) {
    libyuv::UYVYToY(f.source(), 2 * f.width, f.plane(0), f.width, f.width, f.height);
  };
  // Fixed integer weights, not the caller's doubles.
  p["rgb24-grey"]["libyuv"] = [](Frame& f) {
    libyuv::RAWToJ400(f.source(), 3 * f.width, f.plane(0), f.width, f.width, f.height);
  };
  // To 32-bit pels, then split into three planes.
  p["uyvy-planes"]["libyuv"] = [](Frame& f) {
    static std::vector<std::uint8_t> argb;
    argb.resize(4 * f.pixels);
    libyuv::UYVYToARGB(f.source(), 2 * f.width, argb.data(), 4 * f.width, f.width, f.height);
    libyuv::SplitARGBPlane(argb.data(), 4 * f.width, f.plane(0), f.width, f.plane(1), f.width,
                           f.plane(2), f.width, nullptr, 0, f.width, f.height);
  };
  p["rgb24-planes"]["libyuv"] = [](Frame& f) {
    libyuv::SplitRGBPlane(f.source(), 3 * f.width, f.plane(0), f.width, f.plane(1), f.width,
                          f.plane(2), f.width, f.width, f.height);
  };
#endif
#if defined(PXL_BENCH_OPENCV)
  // UYVY to grey, then the range expansion as a table.
  p["uyvy-grey"]["opencv"] = [](Frame& f) {
    static cv::Mat grey, table(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)
      table.at<std::uint8_t>(i) = cv::saturate_cast<std::uint8_t>((i - 16) * 1.164 + 0.5);
    const cv::Mat src(f.height, f.width, CV_8UC2, f.source());
    cv::Mat out(f.height, f.width, CV_8U, f.plane(0));
    cv::cvtColor(src, grey, cv::COLOR_YUV2GRAY_UYVY);
    cv::LUT(grey, table, out);
  };
  p["rgb24-grey"]["opencv"] = [](Frame& f) {
    const cv::Mat src(f.height, f.width, CV_8UC3, f.source());
    cv::Mat out(f.height, f.width, CV_8U, f.plane(0));
    cv::cvtColor(src, out, cv::COLOR_RGB2GRAY);
  };
  const auto split = [](Frame& f, const cv::Mat& rgb) {
    std::vector<cv::Mat> planes = {cv::Mat(f.height, f.width, CV_8U, f.plane(0)),
                                   cv::Mat(f.height, f.width, CV_8U, f.plane(1)),
                                   cv::Mat(f.height, f.width, CV_8U, f.plane(2))};
    cv::split(rgb, planes);
  };
  p["uyvy-planes"]["opencv"] = [split](Frame& f) {
    static cv::Mat rgb;
    cv::cvtColor(cv::Mat(f.height, f.width, CV_8UC2, f.source()), rgb, cv::COLOR_YUV2RGB_UYVY);
    split(f, rgb);
  };
  p["uyv-planes"]["opencv"] = [split](Frame& f) {
    static cv::Mat rgb;
    cv::cvtColor(cv::Mat(f.height, f.width, CV_8UC3, f.source()), rgb, cv::COLOR_YUV2RGB);
    split(f, rgb);
  };
  p["rgb24-planes"]["opencv"] = [split](Frame& f) {
    split(f, cv::Mat(f.height, f.width, CV_8UC3, f.source()));
  };
#endif
  return p;
}

Frame& frameOf(std::int32_t w, std::int32_t h) {
  static std::map<std::pair<int, int>, Frame> frames;
  auto it = frames.find({w, h});
  if (it == frames.end()) it = frames.try_emplace({w, h}, w, h).first;
  return it->second;
}

std::string benchName(const char* exportName, const std::string& path, const std::string& size) {
  std::string name = exportName;
  name.append("/").append(path).append(size);
  return name;
}

void timeRuns(benchmark::State& state, Frame& f, const std::function<void()>& run) {
  run();
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(f.output());
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] =
      benchmark::Counter(double(f.pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ns/px"] = benchmark::Counter(double(f.pixels) * 1e-9,
                                               benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(PXL_BENCH_OPENCV)
  cv::setNumThreads(1);
#endif
  const std::pair<int, int> sizes[] = {{640, 480}, {1920, 1080}, {4096, 3072}};
  static const std::vector<Export> list = exports();
  static const auto peerRuns = peers();
  for (const Export& e : list) {
    for (const auto& [w, h] : sizes) {
      std::string size = "/";
      size.append(std::to_string(w)).append("x").append(std::to_string(h));
      const int width = w, height = h;
      const Export* ex = &e;
      benchmark::RegisterBenchmark(benchName(e.name, "pxl", size).c_str(),
                                   [ex, width, height](benchmark::State& state) {
                                     Frame& f = frameOf(width, height);
                                     if (ex->run(f) != statusOk) {
                                       state.SkipWithError("conversion failed");
                                       return;
                                     }
                                     timeRuns(state, f, [&] { ex->run(f); });
                                   })
          ->UseRealTime();
      benchmark::RegisterBenchmark(benchName(e.name, "floor", size).c_str(),
                                   [ex, width, height](benchmark::State& state) {
                                     Frame& f = frameOf(width, height);
                                     timeRuns(state, f, [&] { copyFloor(*ex, f); });
                                   })
          ->UseRealTime();
      if (const auto it = peerRuns.find(e.name); it != peerRuns.end()) {
        for (const auto& [peer, run] : it->second) {
          const PeerRun* r = &run;
          benchmark::RegisterBenchmark(benchName(e.name, peer, size).c_str(),
                                       [r, width, height](benchmark::State& state) {
                                         Frame& f = frameOf(width, height);
                                         timeRuns(state, f, [&] { (*r)(f); });
                                       })
              ->UseRealTime();
        }
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
