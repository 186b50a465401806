// pxl::ThreadPool: every task of a run exactly once, the run ending
// only after all of them, runs from several threads at once on one pool,
// and conversions on a pool equal to the one-call export (also while other
// threads convert on the same pool).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "compare.h"
#include "families.h"
#include "guarded_buffer.h"

namespace pxltest {
namespace {

// Runs `count` tasks on the pool; each adds one to its own slot. All slots
// hold 1 when run() returns.
::testing::AssertionResult eachTaskOnce(pxl::ThreadPool& pool, std::size_t count) {
  std::vector<int> runs(count, 0);  // plain ints: each slot has one writer
  pool.run(count, [&](std::size_t k) { ++runs[k]; });
  for (std::size_t k = 0; k < count; ++k)
    if (runs[k] != 1)
      return ::testing::AssertionFailure()
             << "task " << k << " of " << count << " ran " << runs[k] << " times";
  return ::testing::AssertionSuccess();
}

// Threads that sleep as soon as they run out of tasks, that poll a while
// first (the default), and that poll longer than any test waits.
const std::chrono::microseconds kIdleSpins[] = {std::chrono::microseconds(0),
                                                std::chrono::microseconds(1000),
                                                std::chrono::microseconds(5000000)};

TEST(ThreadPool, RunsEveryTaskOnceAndWaitsForAll) {
  for (const auto spin : kIdleSpins)
    for (const unsigned threads : {1u, 2u, 5u, 16u}) {
      pxl::ThreadPool pool(threads, spin);
      EXPECT_EQ(pool.threads(), threads);
      for (std::size_t count = 0; count <= 40; ++count)
        EXPECT_TRUE(eachTaskOnce(pool, count))
            << "pool of " << threads << ", idle spin " << spin.count() << " us";
    }
  pxl::ThreadPool defaultPool;
  EXPECT_GE(defaultPool.threads(), 1u);
  EXPECT_TRUE(eachTaskOnce(defaultPool, 100));
}

TEST(ThreadPool, RunsFromSeveralThreadsAtOnce) {
  // Four callers share a pool of three threads; every run of every caller
  // still runs each of its tasks once.
  for (const auto spin : kIdleSpins) {
    pxl::ThreadPool pool(3, spin);
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
      callers.emplace_back([&, c] {
        for (std::size_t n = 0; n < 200; ++n)
          if (!eachTaskOnce(pool, (n * 7 + static_cast<std::size_t>(c)) % 23)) ++failures;
      });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(failures.load(), 0) << "idle spin " << spin.count() << " us";
  }
}

TEST(ThreadPool, EndsPromptlyWhileItsThreadsPoll) {
  // A pool whose threads would poll for seconds still ends at once: the
  // stop is posted like a job.
  const auto start = std::chrono::steady_clock::now();
  {
    pxl::ThreadPool pool(4, std::chrono::microseconds(30000000));
    EXPECT_TRUE(eachTaskOnce(pool, 8));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(ThreadPool, ParallelismNamesThePoolsThreads) {
  pxl::ThreadPool pool(6);
  const pxl::bands::Parallelism p = pxl::bands::onPool(pool);
  EXPECT_TRUE(static_cast<bool>(p.executor));
  EXPECT_EQ(p.threads, 6u);
  EXPECT_EQ(p.bands, 0u);
  EXPECT_EQ(pxl::bands::onPool(pool, 0, 9).bands, 9u);
  // A bound names its threads, never more than the pool has.
  EXPECT_EQ(pxl::bands::onPool(pool, 3).threads, 3u);
  EXPECT_EQ(pxl::bands::onPool(pool, 100).threads, 6u);
}

class ConversionsOnAPool : public ::testing::TestWithParam<std::size_t> {};

// Random geometries of the family, converted on the pool by several
// threads at once, each compared with the one-call export.
TEST_P(ConversionsOnAPool, EqualTheOneCallWhileOthersConvert) {
  const Family& f = families::all()[GetParam()];
  pxl::ThreadPool pool(4);
  std::vector<std::string> failures(3);
  std::vector<std::thread> callers;
  for (std::size_t c = 0; c < failures.size(); ++c)
    callers.emplace_back([&, c] {
      // The shared test generator is not for several threads: one each.
      std::mt19937 generator(static_cast<std::uint32_t>(1000 + c));
      const auto randomInt = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(generator);
      };
      for (int n = 0; n < 25 && failures[c].empty(); ++n) {
        const bool yuv = f.kind == Kind::yuv;
        Call call;
        call.width = yuv ? randomInt(1, 200) : (randomInt(0, 1) ? 8 * randomInt(2, 24)
                                                                 : randomInt(1, 150));
        call.height = randomInt(1, 90);
        call.srcStride = call.width + randomInt(0, 7);
        call.patternType = randomInt(0, 3);
        call.dstStride = static_cast<std::int32_t>(
            std::max<std::int64_t>(f.minimumStride(call.width), 1) + randomInt(0, 5));
        GuardedBuffer source(call.width, call.height, call.srcStride);
        for (std::size_t i = 0; i < source.size(); ++i)
          source.data()[i] = static_cast<std::uint8_t>(randomInt(0, 255));
        call.src = source.data();
        const unsigned bands = static_cast<unsigned>(randomInt(0, 12));
        const auto result = bandsMatchOneCall(f, call, pxl::bands::onPool(pool, 0, bands));
        if (!result)
          failures[c] = std::string(result.message()) + " (width " +
                        std::to_string(call.width) + ", height " +
                        std::to_string(call.height) + ", bands " + std::to_string(bands) + ")";
      }
    });
  for (std::thread& t : callers) t.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

std::string familyName(const ::testing::TestParamInfo<std::size_t>& info) {
  return families::all()[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(Families, ConversionsOnAPool,
                         ::testing::Range<std::size_t>(0, families::all().size()), familyName);

}  // namespace
}  // namespace pxltest
