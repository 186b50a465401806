// The raw band layer (pxl/raw_bands.hpp) against one pxlraw_convert call:
// every packing at every depth, every output format, mosaics of every
// pattern and monochrome sources, odd widths and heights, padded strides,
// random options, band counts 1 to 16 on threads of the layer's own, on a
// pool and on a caller's executor, with the hook unset and vetoing. Status
// and every written byte must be the one call's; canaries show that nothing
// else is written, and sources end at a guard page, so a band that reads
// past the frame's last row faults. Then the statuses: every refusal of
// the library comes back unchanged, before any band starts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "guarded_buffer.h"
#include "hook_recorder.h"
#include "pxl/raw_bands.hpp"
#include "random_bytes.h"
#include "raw_frames.h"

namespace pxltest {
namespace {

namespace b = pxl::bands;

// A hook that vetoes every call while set, from any thread.
std::atomic<int> vetoing{0};
std::int32_t vetoHook(const char*) { return vetoing.load(); }

class HookScope {
 public:
  explicit HookScope(bool veto) {
    vetoing = veto ? 1 : 0;
    rt_optimizationInhibitedHook = veto ? vetoHook : nullptr;
  }
  ~HookScope() { rt_optimizationInhibitedHook = nullptr; }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;
};

// Runs the tasks one after another on the calling thread, in reverse when
// asked, and counts the tasks it was handed.
struct SequentialExecutor {
  bool reversed = false;
  std::size_t* handed = nullptr;
  void operator()(std::size_t count, const b::Task& task) const {
    if (handed != nullptr) *handed += count;
    for (std::size_t i = 0; i < count; ++i) task(reversed ? count - 1 - i : i);
  }
};

std::int32_t randomWidth(std::int32_t group) {
  switch (randomInt(0, 2)) {
    case 0: return group * randomInt(1, 4);    // one- to few-group rows
    case 1: return group * randomInt(1, 40);   // and longer ones
    default: return group * randomInt(40, 90) + (group == 1 ? randomInt(0, 1) : 0);
  }
}

std::int32_t randomHeight() {
  if (randomInt(0, 9) == 0) return randomInt(41, 160);
  return randomInt(1, 40);
}

// How a case spreads its bands.
enum class Runner { ownThreads, pool, executor };

struct Case {
  Depth depth;
  Format format;
  std::int32_t pattern = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t srcStride = 0;
  std::int64_t dstStride = 0;
  bool defaultOptions = false;
  pxlraw_Options options{};
  unsigned bands = 1;
  unsigned threads = 1;
  Runner runner = Runner::ownThreads;
  bool vetoed = false;

  std::string describe() const {
    std::ostringstream s;
    s << "packing " << depth.packing << " bits " << depth.bits << ", " << format.name
      << ", pattern " << pattern << ", " << width << " x " << height << ", strides " << srcStride
      << " / " << dstStride << ", bands " << bands << ", threads " << threads << ", runner "
      << static_cast<int>(runner) << (vetoed ? ", vetoed" : "")
      << (defaultOptions ? ", default options" : "");
    if (!defaultOptions)
      s << ", black " << options.blackLevel[0] << " " << options.blackLevel[1] << " "
        << options.blackLevel[2] << " " << options.blackLevel[3] << ", white "
        << options.whiteLevel << ", gains " << options.gain[0] << " " << options.gain[1] << " "
        << options.gain[2] << ", scale16 " << options.scale16;
    return s.str();
  }
};

// One case: the source in a guarded buffer, both destinations, and the
// comparison.
::testing::AssertionResult bandsMatchOneCall(const Case& c, pxl::ThreadPool& pool) {
  std::int64_t rowBytes = 0;
  if (pxlraw_rowBytes(c.width, c.depth.packing, c.depth.bits, &rowBytes) != statusOk)
    return ::testing::AssertionFailure() << "no row bytes";
  GuardedBuffer source(static_cast<std::int32_t>(rowBytes), c.height,
                       static_cast<std::int32_t>(c.srcStride));
  fillRandom(source.data(), source.size());

  pxlraw_Source src;
  pxlraw_initSource(&src, sizeof src);
  src.width = c.width;
  src.height = c.height;
  src.packing = c.depth.packing;
  src.bits = c.depth.bits;
  src.pattern = c.pattern;
  src.data = source.data();
  src.stride = c.srcStride;
  pxlraw_Output out;
  pxlraw_initOutput(&out, sizeof out);
  out.format = c.format.format;
  const pxlraw_Options* options = c.defaultOptions ? nullptr : &c.options;

  HookScope hook(c.vetoed);
  RawDestination single(c.format.planes, c.height, c.dstStride, kSingleCanary);
  RawDestination banded(c.format.planes, c.height, c.dstStride, kBandedCanary);
  single.into(out);
  const std::uint32_t expected = pxlraw_convert(&src, options, &out);
  if (expected != statusOk)
    return ::testing::AssertionFailure() << "one call failed: 0x" << std::hex << expected;
  banded.into(out);
  b::Parallelism p(c.threads, c.bands);
  if (c.runner == Runner::pool) p = b::onPool(pool, c.threads, c.bands);
  if (c.runner == Runner::executor)
    p = b::Parallelism(SequentialExecutor{randomInt(0, 1) == 1, nullptr}, c.bands);
  const std::uint32_t actual = b::convertRaw(&src, options, &out, p);
  if (actual != expected)
    return ::testing::AssertionFailure() << "status 0x" << std::hex << actual;
  return sameRawWrites(single, banded, c.height, std::int64_t{c.width} * c.format.pelBytes);
}

Case randomCase(const Depth& depth, const Format& format) {
  Case c;
  c.depth = depth;
  c.format = format;
  c.pattern = format.colour || randomInt(0, 4) != 0 ? randomInt(0, 3) : PXLRAW_MONOCHROME;
  c.width = randomWidth(depth.group);
  c.height = randomHeight();
  std::int64_t rowBytes = 0;
  pxlraw_rowBytes(c.width, depth.packing, depth.bits, &rowBytes);
  c.srcStride = rowBytes + (randomInt(0, 1) == 1 ? randomInt(1, 13) : 0);
  const std::int64_t least = std::int64_t{c.width} * format.pelBytes;
  c.dstStride = least + (randomInt(0, 1) == 1 ? 2 * randomInt(1, 9) : 0);
  c.defaultOptions = randomInt(0, 3) == 0;
  c.options = randomOptions(depth.bits);
  c.bands = static_cast<unsigned>(randomInt(1, 16));
  c.threads = static_cast<unsigned>(randomInt(1, 8));
  c.runner = static_cast<Runner>(randomInt(0, 2));
  c.vetoed = randomInt(0, 1) == 1;
  return c;
}

TEST(RawBands, EqualOneCallForEveryPackingAndFormat) {
  pxl::ThreadPool pool(4);
  for (const Depth& depth : allDepths())
    for (const Format& format : allFormats())
      for (int i = 0; i < 6; ++i) {
        const Case c = randomCase(depth, format);
        EXPECT_TRUE(bandsMatchOneCall(c, pool)) << c.describe();
      }
}

// Band edges at every row of a small frame: a mosaic of odd size cut into
// each band count from 2 to its height, so that every row is the first
// and the last of some band, on both row parities.
TEST(RawBands, EveryBandEdge) {
  pxl::ThreadPool pool(2);
  for (const Format& format : allFormats())
    for (const std::int32_t pattern : {0, 1, 2, 3}) {
      Case c;
      c.depth = {PXLRAW_PACKING_CSI2, 10, 4};
      c.format = format;
      c.pattern = pattern;
      c.width = 12;
      c.height = 13;
      c.srcStride = 15;
      c.dstStride = std::int64_t{c.width} * format.pelBytes;
      c.options = randomOptions(10);
      c.runner = Runner::executor;
      for (unsigned bands = 2; bands <= 13; ++bands) {
        c.bands = bands;
        EXPECT_TRUE(bandsMatchOneCall(c, pool)) << c.describe();
      }
    }
}

// Frames of one to three rows and one group wide, the library's one-row
// and one-column rules, in as many bands as rows.
TEST(RawBands, TinyFrames) {
  pxl::ThreadPool pool(3);
  for (const Format& format : allFormats())
    for (const std::int32_t height : {1, 2, 3})
      for (const std::int32_t width : {1, 2, 3}) {
        Case c;
        c.depth = {PXLRAW_PACKING_16LE, 12, 1};
        c.format = format;
        c.pattern = randomInt(0, 3);
        c.width = width;
        c.height = height;
        c.srcStride = 2 * width;
        c.dstStride = std::int64_t{width} * format.pelBytes;
        c.options = randomOptions(12);
        c.bands = static_cast<unsigned>(height);
        c.threads = 3;
        c.runner = Runner::pool;
        EXPECT_TRUE(bandsMatchOneCall(c, pool)) << c.describe();
      }
}

// A frame large enough that the default Parallelism (band count left
// open) starts threads of its own: 34 MiB of output, over the 2 x 16 MiB
// that pays for a second thread.
TEST(RawBands, DefaultParallelismOnALargeFrame) {
  pxl::ThreadPool pool(1);
  Case c;
  c.depth = {PXLRAW_PACKING_16LE, 12, 1};
  c.format = allFormats()[2];  // PLANES16: 6 bytes a pel
  c.pattern = 1;
  c.width = 2048;
  c.height = 2800;  // three planes of 2048 x 2800 x 2 bytes
  c.srcStride = 4096;
  c.dstStride = 4096;
  c.options = randomOptions(12);
  c.bands = 0;
  c.threads = 4;
  EXPECT_TRUE(bandsMatchOneCall(c, pool)) << c.describe();
}

// On the program's pool, from several threads at once.
TEST(RawBands, ProcessPoolFromSeveralThreads) {
  std::vector<std::uint16_t> samples(64 * 40);
  fillRandom(reinterpret_cast<std::uint8_t*>(samples.data()), samples.size() * 2);
  pxlraw_Source src;
  pxlraw_initSource(&src, sizeof src);
  src.width = 64;
  src.height = 40;
  src.packing = PXLRAW_PACKING_16LE;
  src.bits = 16;
  src.data = samples.data();
  src.stride = 128;
  std::vector<std::uint8_t> one(64 * 40 * 3);
  pxlraw_Output out;
  pxlraw_initOutput(&out, sizeof out);
  out.format = PXLRAW_FORMAT_RGB24;
  out.data[0] = one.data();
  out.stride = 64 * 3;
  ASSERT_EQ(pxlraw_convert(&src, nullptr, &out), statusOk);
  std::vector<std::vector<std::uint8_t>> results(4, std::vector<std::uint8_t>(one.size()));
  std::vector<std::uint32_t> statuses(results.size(), 1);
  std::vector<std::thread> callers;
  for (std::size_t t = 0; t < results.size(); ++t)
    callers.emplace_back([&, t] {
      pxlraw_Output mine = out;
      mine.data[0] = results[t].data();
      statuses[t] = b::convertRaw(&src, nullptr, &mine, b::onProcessPool(3, 8));
    });
  for (std::thread& t : callers) t.join();
  for (std::size_t t = 0; t < results.size(); ++t) {
    EXPECT_EQ(statuses[t], statusOk);
    EXPECT_EQ(results[t], one) << "caller " << t;
  }
}

// ---- Statuses ---------------------------------------------------------------

// A valid 16 x 9 mosaic call and the things a case changes in it.
struct Records {
  // One source for every case, so that two Records convert the same frame.
  static const std::vector<std::uint8_t>& bytes() {
    static const std::vector<std::uint8_t> source = randomBytes(64 * 1024);
    return source;
  }
  std::vector<std::uint64_t> planes[3];
  pxlraw_Source source{};
  pxlraw_Options options{};
  pxlraw_Output output{};
  const pxlraw_Source* sourceArg = &source;
  const pxlraw_Options* optionsArg = &options;
  const pxlraw_Output* outputArg = &output;

  Records() {
    pxlraw_initSource(&source, sizeof source);
    pxlraw_initOptions(&options, sizeof options);
    pxlraw_initOutput(&output, sizeof output);
    source.width = 16;
    source.height = 9;
    source.packing = PXLRAW_PACKING_CSI2;
    source.bits = 12;
    source.pattern = PXLRAW_PATTERN_RGGB;
    source.data = bytes().data();
    source.stride = 24;
    output.format = PXLRAW_FORMAT_GREY16;
    output.stride = 32;
    for (int p = 0; p < 3; ++p) {
      planes[p].assign(4096, 0xA5A5A5A5A5A5A5A5u);
      output.data[p] = planes[p].data();
    }
  }
  bool untouched() const {
    for (const auto& plane : planes)
      for (const std::uint64_t word : plane)
        if (word != 0xA5A5A5A5A5A5A5A5u) return false;
    return true;
  }
};

struct Refusal {
  const char* what;
  void (*change)(Records&);
};

const Refusal kRefusals[] = {
    {"null source", [](Records& r) { r.sourceArg = nullptr; }},
    {"null output", [](Records& r) { r.outputArg = nullptr; }},
    {"source structSize 0", [](Records& r) { r.source.structSize = 0; }},
    {"source structSize one short",
     [](Records& r) { r.source.structSize = sizeof(pxlraw_Source) - 1; }},
    {"output structSize one short",
     [](Records& r) { r.output.structSize = sizeof(pxlraw_Output) - 1; }},
    {"output structSize 4", [](Records& r) { r.output.structSize = 4; }},
    {"options structSize one short",
     [](Records& r) { r.options.structSize = sizeof(pxlraw_Options) - 1; }},
    {"null options", [](Records& r) { r.optionsArg = nullptr; }},
    {"width 0", [](Records& r) { r.source.width = 0; }},
    {"width -2 and height 0",
     [](Records& r) {
       r.source.width = -2;
       r.source.height = 0;
     }},
    {"height 0", [](Records& r) { r.source.height = 0; }},
    {"height -1", [](Records& r) { r.source.height = -1; }},
    {"packing 6", [](Records& r) { r.source.packing = 6; }},
    {"packing -1 and bits 3",
     [](Records& r) {
       r.source.packing = -1;
       r.source.bits = 3;
     }},
    {"bits 11 for CSI2", [](Records& r) { r.source.bits = 11; }},
    {"bits 17 for 16LE",
     [](Records& r) {
       r.source.packing = PXLRAW_PACKING_16LE;
       r.source.bits = 17;
       r.source.stride = 32;
     }},
    {"width 15 of a 12-bit packing", [](Records& r) { r.source.width = 15; }},
    {"width 15 and a short stride",
     [](Records& r) {
       r.source.width = 15;
       r.source.stride = 3;
     }},
    {"source stride 23", [](Records& r) { r.source.stride = 23; }},
    {"source stride negative", [](Records& r) { r.source.stride = -24; }},
    {"pattern 5", [](Records& r) { r.source.pattern = 5; }},
    {"pattern -1 and format 10",
     [](Records& r) {
       r.source.pattern = -1;
       r.output.format = 10;
     }},
    {"format 10", [](Records& r) { r.output.format = 10; }},
    {"colour of monochrome",
     [](Records& r) {
       r.source.pattern = PXLRAW_MONOCHROME;
       r.output.format = PXLRAW_FORMAT_RGB48;
     }},
    {"output stride 31", [](Records& r) { r.output.stride = 31; }},
    {"output stride 30", [](Records& r) { r.output.stride = 30; }},
    {"RGB24 stride 47",
     [](Records& r) {
       r.output.format = PXLRAW_FORMAT_RGB24;
       r.output.stride = 47;
     }},
    {"black level 4096", [](Records& r) { r.options.blackLevel[3] = 4096; }},
    {"white level 4096", [](Records& r) { r.options.whiteLevel = 4096; }},
    {"default white level of black 4095",
     [](Records& r) { r.options.blackLevel[1] = 4095; }},
    {"gain above the most", [](Records& r) { r.options.gain[2] = PXLRAW_GAIN_MAX + 1; }},
    {"gain and level",
     [](Records& r) {
       r.options.gain[0] = PXLRAW_GAIN_MAX + 1;
       r.options.blackLevel[0] = 5000;
     }},
    {"scale16 2", [](Records& r) { r.options.scale16 = 2; }},
    {"negative weight", [](Records& r) { r.options.greyWeights[0] = -0.1; }},
    {"weight sum 1.5", [](Records& r) { r.options.greyWeights[0] = 0.799; }},
    {"NaN weight",
     [](Records& r) { r.options.greyWeights[1] = std::numeric_limits<double>::quiet_NaN(); }},
    {"weights of a planar output pass",
     [](Records& r) {
       r.options.greyWeights[0] = -1;
       r.output.format = PXLRAW_FORMAT_PLANES16;
     }},
    {"weights of monochrome grey pass",
     [](Records& r) {
       r.options.greyWeights[0] = -1;
       r.source.pattern = PXLRAW_MONOCHROME;
     }},
};

// Every refusal is the one call's status, with more than one band asked
// for; a refused call starts no band and writes nothing.
TEST(RawBands, StatusesAreTheOneCallsBeforeAnyBand) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.what);
    Records single;
    refusal.change(single);
    const std::uint32_t expected =
        pxlraw_convert(single.sourceArg, single.optionsArg, single.outputArg);
    Records banded;
    refusal.change(banded);
    std::size_t handed = 0;
    const std::uint32_t actual =
        b::convertRaw(banded.sourceArg, banded.optionsArg, banded.outputArg,
                      b::Parallelism(SequentialExecutor{false, &handed}, 4));
    EXPECT_EQ(actual, expected) << std::hex << "0x" << actual << " instead of 0x" << expected;
    if (expected != statusOk) {
      EXPECT_EQ(handed, 0u) << "a band started although an argument is wrong";
      EXPECT_TRUE(banded.untouched()) << "the output was written although an argument is wrong";
    } else {
      EXPECT_EQ(handed, 4u);
      for (int p = 0; p < 3; ++p) EXPECT_EQ(banded.planes[p], single.planes[p]) << "plane " << p;
    }
  }
}

// The statuses of the list above that are worked out by hand, so that the
// comparison does not pass on a library that refuses everything alike.
TEST(RawBands, WorkedStatuses) {
  const struct {
    const char* what;
    std::uint32_t status;
  } expected[] = {
      {"null source", PXLRAW_ERR_BAD_RECORD},
      {"output structSize 4", PXLRAW_ERR_BAD_RECORD},
      {"source structSize one short", PXLRAW_ERR_BAD_RECORD},
      {"null options", statusOk},
      {"width -2 and height 0", errBadWidth},
      {"height 0", errBadHeight},
      {"packing -1 and bits 3", PXLRAW_ERR_BAD_PACKING},
      {"bits 11 for CSI2", PXLRAW_ERR_BAD_BITS},
      {"width 15 and a short stride", errBadWidth},
      {"source stride 23", errBadStride},
      {"pattern -1 and format 10", errBadPatternType},
      {"colour of monochrome", PXLRAW_ERR_BAD_FORMAT},
      {"output stride 31", errBadStride},
      {"gain and level", PXLRAW_ERR_BAD_LEVEL},
      {"default white level of black 4095", PXLRAW_ERR_BAD_LEVEL},
      {"gain above the most", PXLRAW_ERR_BAD_GAIN},
      {"scale16 2", PXLRAW_ERR_BAD_OPTION},
      {"negative weight", errNegativeWeight},
      {"weight sum 1.5", errWeightSum},
      {"weights of a planar output pass", statusOk},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.what);
    const Refusal* refusal = nullptr;
    for (const Refusal& r : kRefusals)
      if (std::string(r.what) == e.what) refusal = &r;
    ASSERT_NE(refusal, nullptr);
    Records records;
    refusal->change(records);
    EXPECT_EQ(b::convertRaw(records.sourceArg, records.optionsArg, records.outputArg,
                            b::Parallelism(2, 3)),
              e.status);
  }
}

// The names the hook is handed: the one call's, or the row export's once
// per band; a refused call hands none.
TEST(RawBands, HookNames) {
  Records records;
  HookRecorder hook;
  ASSERT_EQ(b::convertRaw(&records.source, nullptr, &records.output, b::Parallelism(1, 1)),
            statusOk);
  EXPECT_EQ(hook.names(), std::vector<std::string>{"pxlraw_convert"});
  hook.clear();
  ASSERT_EQ(b::convertRaw(&records.source, nullptr, &records.output,
                          b::Parallelism(SequentialExecutor{}, 3)),
            statusOk);
  EXPECT_EQ(hook.names(), std::vector<std::string>(3, "pxlraw_convertRows"));
  hook.clear();
  records.options.scale16 = 7;
  ASSERT_EQ(b::convertRaw(&records.source, &records.options, &records.output,
                          b::Parallelism(SequentialExecutor{}, 3)),
            PXLRAW_ERR_BAD_OPTION);
  EXPECT_TRUE(hook.names().empty());
}

}  // namespace
}  // namespace pxltest
