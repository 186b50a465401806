// Every family of exports called on several threads at once, each thread on
// its own source and destinations, all of them through one shared hook
// that vetoes the accelerated paths on some threads and not on others.
// Each thread's results must be the bytes the same calls give when made one
// at a time; under ThreadSanitizer (preset tsan) any data race between the
// calls, or between them and the hook, fails the run as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pxl/pxl.h"
#include "pxl/pxlrt.h"
#include "random_bytes.h"

namespace {

constexpr std::int32_t kWidth = 96;   // a multiple of 8 and of 6: every path runs
constexpr std::int32_t kHeight = 20;  // enough rows for the accelerated paths
constexpr std::int32_t kStride = kWidth + 5;
constexpr int kThreads = 6;
constexpr int kRounds = 4;

using Bytes = std::vector<std::uint8_t>;

// The shared hook: counts its calls and vetoes on the threads that ask it to.
std::atomic<long> hookCalls{0};
thread_local bool vetoOnThisThread = false;

std::int32_t sharedHook(const char* name) {
  hookCalls.fetch_add(1, std::memory_order_relaxed);
  return vetoOnThisThread && name != nullptr ? 1 : 0;
}

// One call of one export: converts `src` (kHeight rows, kStride apart) into
// fresh destinations and returns every destination byte, strides included,
// after the status.
struct Call {
  const char* name;
  std::function<std::uint32_t(const Bytes& src, Bytes& out)> run;
};

// Planes of kHeight rows, kStride apart, packed into `out`.
std::vector<std::uint8_t*> planes(Bytes& out, int count, std::size_t bytesPerPel = 1) {
  const std::size_t planeBytes = std::size_t{kHeight} * kStride * bytesPerPel;
  out.assign(planeBytes * static_cast<std::size_t>(count), 0xA5);
  std::vector<std::uint8_t*> p;
  for (int i = 0; i < count; ++i) p.push_back(out.data() + planeBytes * static_cast<std::size_t>(i));
  return p;
}

// The partial sequence: init, then updates in uneven steps, then the last.
std::uint32_t partialRun(const Bytes& src, Bytes& out, bool openHeight) {
  auto p = planes(out, 4);
  RGBIPartialState state;
  std::uint32_t s = pxl_initWhiteBalancedTypedBayer8ToRGBIPartialPRocessing(
      kWidth, openHeight ? -1 : kHeight, src.data(), kStride, 2, 1.2, 0.9, 1.7, 0.3, 0.5, 0.2,
      p[0], p[1], p[2], p[3], kStride, &state);
  for (std::int32_t last : {3, 4, 9, 15}) {
    if (s != statusOk) return s;
    s = pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(last, 0, 0, &state);
  }
  if (s != statusOk) return s;
  return pxl_updateWhiteBalancedBayer8ToRGBIPartialPRocessing(kHeight - 1, 1, 0, &state);
}

std::vector<Call> allCalls() {
  using F = std::function<std::uint32_t(const Bytes&, Bytes&)>;
  const auto grey = [](auto convert) -> F {
    return [convert](const Bytes& src, Bytes& out) {
      return convert(kWidth, kHeight, src.data(), kStride, planes(out, 1)[0], kStride);
    };
  };
  const auto rgb = [](auto convert) -> F {
    return [convert](const Bytes& src, Bytes& out) {
      auto p = planes(out, 3);
      return convert(kWidth, kHeight, src.data(), kStride, p[0], p[1], p[2], kStride);
    };
  };
  return {
      {"UYVY greyscale", grey(pxl_convertUYVYToGreyscale)},
      {"UYYVYY greyscale", grey(pxl_convertUYYVYYToGreyscale)},
      {"UYV greyscale", grey(pxl_convertUYVToGreyscale)},
      {"RGB24 greyscale",
       [](const Bytes& src, Bytes& out) {
         return pxl_convertRGB24ToGreyscale(kWidth, kHeight, src.data(), kStride, 0.299, 0.587,
                                            0.114, planes(out, 1)[0], kStride);
       }},
      {"UYVY planar", rgb(pxl_convertUYVYToRGB)},
      {"UYYVYY planar", rgb(pxl_convertUYYVYYToRGB)},
      {"UYV planar", rgb(pxl_convertUYVToRGB)},
      {"RGB24 planar", rgb(pxl_convertRGB24ToRGB)},
      {"Bayer greyscale",
       [](const Bytes& src, Bytes& out) {
         return pxl_convertBayer8ToGreyscaleTyped(kWidth, kHeight, src.data(), kStride, 1, 0.25,
                                                  0.5, 0.25, planes(out, 1)[0], kStride);
       }},
      {"Bayer greyscale, untyped",
       [](const Bytes& src, Bytes& out) {
         return pxl_convertBayer8ToGreyscale(kWidth, kHeight, src.data(), kStride, 0.299, 0.587,
                                             0.114, planes(out, 1)[0], kStride);
       }},
      {"Bayer planar", [](const Bytes& src, Bytes& out) {
         auto p = planes(out, 3);
         return pxl_convertBayer8ToRGBTyped(kWidth, kHeight, src.data(), kStride, 3, p[0], p[1],
                                            p[2], kStride);
       }},
      {"Bayer planar, untyped", rgb(pxl_convertBayer8ToRGB)},
      {"Bayer packed 16",
       [](const Bytes& src, Bytes& out) {
         auto* dst = reinterpret_cast<std::uint16_t*>(planes(out, 1, 2)[0]);
         return pxl_convertBayer8ToPacked16Typed(kWidth, kHeight, src.data(), kStride, 0, dst,
                                                 kStride);
       }},
      {"Bayer packed 32",
       [](const Bytes& src, Bytes& out) {
         auto* dst = reinterpret_cast<std::uint32_t*>(planes(out, 1, 4)[0]);
         return pxl_convertBayer8ToPacked32Typed(kWidth, kHeight, src.data(), kStride, 2, dst,
                                                 kStride);
       }},
      {"white-balanced whole",
       [](const Bytes& src, Bytes& out) {
         auto p = planes(out, 4);
         return pxl_convertBayer8ToWhiteBalancedRGBITyped(kWidth, kHeight, src.data(), kStride, 1,
                                                          1.5, 1.0, 2.0, 0.25, 0.5, 0.25, p[0],
                                                          p[1], p[2], p[3], kStride);
       }},
      {"white-balanced whole, untyped",
       [](const Bytes& src, Bytes& out) {
         auto p = planes(out, 4);
         return pxl_convertBayer8ToWhiteBalancedRGBI(kWidth, kHeight, src.data(), kStride, 0.8,
                                                     1.1, 1.3, 0.3, 0.6, 0.1, p[0], p[1], p[2],
                                                     p[3], kStride);
       }},
      {"white-balanced chunk",
       [](const Bytes& src, Bytes& out) {
         // Rows 1 to kHeight - 2 with rows 0 and kHeight - 1 as neighbours.
         auto p = planes(out, 4);
         return pxl_convertBayer8ToWhiteBalancedRGBITypedChunk(
             kWidth, kHeight - 2, src.data() + kStride, src.data(),
             src.data() + std::size_t{kHeight - 1} * kStride, kStride, 0, 1.4, 1.0, 1.9, 0.3,
             0.4, 0.3, p[0], p[1], p[2], p[3], kStride);
       }},
      {"white-balanced chunk, untyped",
       [](const Bytes& src, Bytes& out) {
         auto p = planes(out, 4);
         return pxl_convertBayer8ToWhiteBalancedRGBIChunk(
             kWidth, kHeight, src.data(), nullptr, nullptr, kStride, 1.0, 1.0, 1.0, 0.25, 0.5,
             0.25, p[0], p[1], p[2], p[3], kStride);
       }},
      {"partial, known height",
       [](const Bytes& src, Bytes& out) { return partialRun(src, out, false); }},
      {"partial, open height",
       [](const Bytes& src, Bytes& out) { return partialRun(src, out, true); }},
  };
}

// What one thread computes: every call on its own source, kRounds times.
struct ThreadResult {
  std::vector<std::uint32_t> statuses;
  std::vector<Bytes> outputs;
};

ThreadResult runAll(const std::vector<Call>& calls, const Bytes& src, bool veto, int rounds) {
  vetoOnThisThread = veto;
  ThreadResult result;
  for (int round = 0; round < rounds; ++round)
    for (const Call& c : calls) {
      Bytes out;
      result.statuses.push_back(c.run(src, out));
      result.outputs.push_back(std::move(out));
    }
  return result;
}

TEST(ConcurrentCalls, EveryFamilyOnSeveralThreadsGivesTheSerialResults) {
  const std::vector<Call> calls = allCalls();
  std::vector<Bytes> sources;
  for (int t = 0; t < kThreads; ++t)
    sources.push_back(pxltest::randomBytes(std::size_t{kHeight} * kStride));

  rt_optimizationInhibitedHook = &sharedHook;
  // One at a time first: the bytes each thread must reproduce.
  std::vector<ThreadResult> serial;
  for (int t = 0; t < kThreads; ++t) serial.push_back(runAll(calls, sources[t], t % 2 == 1, 1));
  const long serialHookCalls = hookCalls.exchange(0);
  ASSERT_GT(serialHookCalls, 0);

  std::vector<ThreadResult> concurrent(kThreads);
  {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        // Start together, so that the calls overlap.
        ready.fetch_add(1);
        while (ready.load() < kThreads) std::this_thread::yield();
        concurrent[t] = runAll(calls, sources[t], t % 2 == 1, kRounds);
      });
    for (auto& th : threads) th.join();
  }
  rt_optimizationInhibitedHook = nullptr;
  vetoOnThisThread = false;

  EXPECT_EQ(hookCalls.load(), serialHookCalls * kRounds);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(concurrent[t].outputs.size(), calls.size() * kRounds);
    for (std::size_t i = 0; i < concurrent[t].outputs.size(); ++i) {
      const std::size_t c = i % calls.size();
      const std::string what = std::string(calls[c].name) + ", thread " + std::to_string(t) +
                               (t % 2 == 1 ? " (hook vetoes)" : "") + ", round " +
                               std::to_string(i / calls.size());
      EXPECT_EQ(serial[t].statuses[c], statusOk) << calls[c].name;
      EXPECT_EQ(concurrent[t].statuses[i], statusOk) << what;
      EXPECT_TRUE(concurrent[t].outputs[i] == serial[t].outputs[c]) << what;
    }
  }
}

}  // namespace
