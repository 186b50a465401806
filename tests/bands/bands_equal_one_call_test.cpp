// The band layer against the one-call export, family by family: random
// geometries (heights 1 to 40 and large ones, widths on and off the
// accelerated class, every pattern type, padded strides), band counts 1 to
// 16 on threads of the layer's own and on a caller's executor, hook unset
// and vetoing. Status and every written byte must be the export's; canaries
// show that nothing else is written. Sources end at a guard page, so a band
// that reads past the frame's last row faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "compare.h"
#include "families.h"
#include "guarded_buffer.h"
#include "random_bytes.h"

namespace pxltest {
namespace {

std::int32_t randomWidth(const Family& f) {
  if (f.kind == Kind::yuv) return randomInt(1, 160);
  // Bayer: the accelerated class (multiples of 8 from 16), just off it,
  // and the tiny widths with border rules of their own.
  switch (randomInt(0, 3)) {
    case 0: return 8 * randomInt(2, 20);
    case 1: return 8 * randomInt(2, 20) + randomInt(1, 7);
    case 2: return randomInt(1, 15);
    default: return randomInt(16, 200);
  }
}

std::int32_t randomHeight() {
  if (randomInt(0, 9) == 0) return randomInt(41, 300);
  return randomInt(1, 40);
}

struct Case {
  Call call;
  unsigned bands;
  unsigned threads;
  bool vetoed;
  pxl::bands::Stores stores;

  pxl::bands::Parallelism parallelism() const {
    pxl::bands::Parallelism p(threads, bands);
    p.stores = stores;
    return p;
  }
};

pxl::bands::Stores randomStores() {
  return static_cast<pxl::bands::Stores>(randomInt(0, 2));
}

Case randomCase(const Family& f, const GuardedBuffer*& source, std::vector<GuardedBuffer>& keep) {
  Case c;
  c.call.width = randomWidth(f);
  c.call.height = randomHeight();
  c.call.srcStride = c.call.width + randomInt(0, 1) * randomInt(1, 13);
  c.call.patternType = randomInt(0, 3);
  c.call.dstStride = static_cast<std::int32_t>(
      std::max<std::int64_t>(f.minimumStride(c.call.width), 1) + randomInt(0, 1) * randomInt(1, 9));
  keep.emplace_back(c.call.width, c.call.height, c.call.srcStride);
  source = &keep.back();
  fillRandom(source->data(), source->size());
  c.call.src = source->data();
  c.bands = static_cast<unsigned>(randomInt(1, 16));
  c.threads = static_cast<unsigned>(randomInt(1, 8));
  c.vetoed = randomInt(0, 1) == 1;
  c.stores = randomStores();
  return c;
}

std::string describe(const Case& c) {
  return "width " + std::to_string(c.call.width) + ", height " + std::to_string(c.call.height) +
         ", srcStride " + std::to_string(c.call.srcStride) + ", dstStride " +
         std::to_string(c.call.dstStride) + ", type " + std::to_string(c.call.patternType) +
         ", bands " + std::to_string(c.bands) + ", threads " + std::to_string(c.threads) +
         (c.vetoed ? ", vetoed" : "") + ", stores " + std::to_string(static_cast<int>(c.stores));
}

class BandsEqualOneCall : public ::testing::TestWithParam<std::size_t> {
 protected:
  const Family& family() const { return families::all()[GetParam()]; }
};

TEST_P(BandsEqualOneCall, RandomGeometriesOnOwnThreads) {
  const Family& f = family();
  for (int n = 0; n < 120; ++n) {
    std::vector<GuardedBuffer> keep;
    keep.reserve(1);
    const GuardedBuffer* source = nullptr;
    const Case c = randomCase(f, source, keep);
    VetoEveryExport hook(c.vetoed);
    EXPECT_TRUE(bandsMatchOneCall(f, c.call, c.parallelism())) << describe(c);
  }
}

TEST_P(BandsEqualOneCall, EveryBandCountOnSmallFrames) {
  // Every height up to 40 with every band count up to 16: bands of one,
  // two and three rows, bands that start on odd rows, edge rows next to
  // the frame's first and last rows.
  const Family& f = family();
  const std::int32_t width = f.kind == Kind::yuv ? 37 : (f.kind == Kind::packed ? 24 : 19);
  for (const bool vetoed : {false, true}) {
    VetoEveryExport hook(vetoed);
    for (std::int32_t height = 1; height <= 40; ++height) {
      GuardedBuffer source(width, height, width + 5);
      fillRandom(source.data(), source.size());
      for (unsigned bands = 1; bands <= 16; ++bands) {
        Call call;
        call.width = width;
        call.height = height;
        call.src = source.data();
        call.srcStride = width + 5;
        call.patternType = static_cast<std::int32_t>(bands % 4);
        call.dstStride = static_cast<std::int32_t>(f.minimumStride(width) + 3);
        EXPECT_TRUE(bandsMatchOneCall(f, call, pxl::bands::Parallelism(4, bands)))
            << "height " << height << ", bands " << bands << (vetoed ? ", vetoed" : "");
      }
    }
  }
}

TEST_P(BandsEqualOneCall, BandsOfSeveralChunks) {
  // Rows so wide that a Bayer band is made in chunks of a few rows: chunk
  // edges inside bands, chunks that end a band early, short last chunks,
  // both store kinds, on and off the accelerated widths.
  const Family& f = family();
  if (f.kind != Kind::bayer && f.kind != Kind::packed) GTEST_SKIP() << "rows are not chunked";
  for (int n = 0; n < 12; ++n) {
    // About 30000 bytes of output per row in all planes.
    const std::int32_t width = 30000 / (8 * f.pelBytes * f.planes) * 8 + 3 * randomInt(0, 1);
    ASSERT_LT(pxl::bands::detail::chunkRows(std::int64_t{width} * f.pelBytes * f.planes), 12);
    Case c;
    c.call.width = width;
    c.call.height = randomInt(4, 70);
    c.call.srcStride = width + randomInt(0, 3);
    c.call.patternType = randomInt(0, 3);
    c.call.dstStride = width + randomInt(0, 1) * randomInt(1, 9);
    std::vector<GuardedBuffer> keep;
    keep.emplace_back(width, c.call.height, c.call.srcStride);
    fillRandom(keep.back().data(), keep.back().size());
    c.call.src = keep.back().data();
    c.bands = static_cast<unsigned>(randomInt(1, 5));
    c.threads = static_cast<unsigned>(randomInt(1, 4));
    c.vetoed = randomInt(0, 3) == 0;
    c.stores = randomStores();
    VetoEveryExport hook(c.vetoed);
    EXPECT_TRUE(bandsMatchOneCall(f, c.call, c.parallelism())) << describe(c);
  }
}

TEST_P(BandsEqualOneCall, LargeFrameWithDefaultThreads) {
  // A full-HD frame with the default parallelism (four bands per hardware
  // thread), on a caller's executor built on std::async, and on a pool.
  const Family& f = family();
  const std::int32_t width = f.kind == Kind::yuv ? 3840 : 1920;
  const std::int32_t height = 1080;
  GuardedBuffer source(width, height, width + 64);
  fillRandom(source.data(), source.size());
  Call call;
  call.width = width;
  call.height = height;
  call.src = source.data();
  call.srcStride = width + 64;
  call.patternType = 2;
  call.dstStride = static_cast<std::int32_t>(f.minimumStride(width) + 32);
  EXPECT_TRUE(bandsMatchOneCall(f, call, pxl::bands::Parallelism()));

  std::atomic<std::size_t> handed{0};
  const pxl::bands::Executor onAsync = [&](std::size_t count, const pxl::bands::Task& task) {
    handed = count;
    std::vector<std::future<void>> running;
    for (std::size_t i = 0; i < count; ++i)
      running.push_back(std::async(std::launch::async, task, i));
    for (auto& r : running) r.get();
  };
  // Declared as two threads while it runs all twelve bands at once: the
  // bands beyond the layer's two scratch blocks create their own.
  EXPECT_TRUE(bandsMatchOneCall(f, call, pxl::bands::Parallelism(onAsync, 12, 2)));
  EXPECT_EQ(handed.load(), 12u);

  pxl::ThreadPool pool(5);
  EXPECT_TRUE(bandsMatchOneCall(f, call, pxl::bands::onPool(pool)));
}

TEST_P(BandsEqualOneCall, ExecutorOrderDoesNotMatter) {
  const Family& f = family();
  for (int n = 0; n < 40; ++n) {
    std::vector<GuardedBuffer> keep;
    keep.reserve(1);
    const GuardedBuffer* source = nullptr;
    const Case c = randomCase(f, source, keep);
    VetoEveryExport hook(c.vetoed);
    std::size_t handed = 0;
    const SequentialExecutor reversed{true, &handed};
    pxl::bands::Parallelism p(reversed, c.bands);
    p.stores = c.stores;
    EXPECT_TRUE(bandsMatchOneCall(f, c.call, p)) << describe(c);
    EXPECT_LE(handed, c.bands);
  }
}

std::string familyName(const ::testing::TestParamInfo<std::size_t>& info) {
  return families::all()[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(Families, BandsEqualOneCall,
                         ::testing::Range<std::size_t>(0, families::all().size()), familyName);

// How many bands a call gets: the count asked for, as far as the rows
// allow; packed pels keep four rows per band. The executor is handed
// exactly the bands; one band is the caller's own call.
TEST(BandCount, FollowsTheRowsOfTheFrame) {
  struct Row {
    std::int32_t height;
    unsigned asked;
    bool packed;
    std::size_t handed;  // 0: not handed to the executor (one band)
  };
  const Row rows[] = {
      {1, 8, false, 0},  {2, 8, false, 2},  {5, 16, false, 5}, {40, 16, false, 16},
      {3, 8, true, 0},   {7, 8, true, 0},   {8, 8, true, 2},   {17, 16, true, 4},
      {40, 16, true, 10}, {1080, 1, false, 0},
  };
  const Family& grey = families::all()[8];
  const Family& packed = families::all()[12];
  ASSERT_EQ(std::string(grey.name), "Bayer8ToGreyscaleTyped");
  ASSERT_EQ(std::string(packed.name), "Bayer8ToPacked16Typed");
  for (const Row& r : rows) {
    const Family& f = r.packed ? packed : grey;
    GuardedBuffer source(32, r.height, 32);
    fillRandom(source.data(), source.size());
    Call call;
    call.width = 32;
    call.height = r.height;
    call.src = source.data();
    call.srcStride = 32;
    call.dstStride = 32;
    std::size_t handed = 0;
    EXPECT_TRUE(bandsMatchOneCall(
        f, call, pxl::bands::Parallelism(SequentialExecutor{false, &handed}, r.asked)));
    EXPECT_EQ(handed, r.handed) << f.name << ", height " << r.height << ", asked " << r.asked;
  }
}

}  // namespace
}  // namespace pxltest
