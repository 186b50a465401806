/*
 * Measures a piece of work by running it repeatedly and taking the median, then formats the result
 * with its throughput.
 */
#include "timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace pxlconvert {

Timing timeRuns(const std::function<void()>& work) {
  using Clock = std::chrono::steady_clock;
  constexpr int kMinRuns = 5;
  constexpr int kMaxRuns = 1000;
  constexpr std::chrono::milliseconds kMinTotal{200};

  std::vector<double> seconds;
  const Clock::time_point start = Clock::now();
  // Five runs come first whatever they take; after that the loop goes on until 200 ms have passed
  // or 1000 runs are done. Work of 100 ms thus runs 5 times, work of 1 ms about 200 times.
  while (seconds.size() < kMinRuns ||
         (Clock::now() - start < kMinTotal && seconds.size() < kMaxRuns)) {
    const Clock::time_point before = Clock::now();
    work();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - before).count());
  }
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  // With an even count the two middle values are averaged: for n = 6, those at 2 and 3.
  const double median = n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  return {median, static_cast<int>(n)};
}

std::string describeTiming(const std::string& what, const Timing& timing, std::int64_t pixels) {
  char text[128];
  // A median of 0, from work shorter than a clock tick, gives 0 MP/s instead of a division by
  // zero.
  const double megapixelsPerSecond =
      timing.medianSeconds > 0 ? static_cast<double>(pixels) / timing.medianSeconds / 1e6 : 0;
  std::snprintf(text, sizeof text, ": median %.3f ms of %d runs, %.1f MP/s",
                timing.medianSeconds * 1e3, timing.runs, megapixelsPerSecond);
  return what + text;
}

}  // namespace pxlconvert
