// Failure paths of the raw conversions with the fault-injecting runtime:
// a failing scratch creation (or its data pointer, or its release) comes
// back unchanged, ends the call before any row is written, and leaves no
// scratch alive; a failing processor query is no error and gives the
// baseline kernels' bytes; a hook that asks for the portable kernels is
// asked once and no query is made.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fault_fixture.h"
#include "fault_runtime.h"
#include "harness.h"
#include "hook_recorder.h"
#include "pxl/raw.h"

namespace {

using faultrt::Op;

constexpr std::int32_t failure = static_cast<std::int32_t>(0x8000ABCDu);

class RawFaults : public pxltest::FaultRuntimeTest {
 protected:
  // Every format of a mosaic and of a monochrome source, 8 x 5, CSI-2 RAW12.
  static std::vector<rawtest::Case> cases() {
    std::vector<rawtest::Case> list;
    for (std::int32_t pattern : {PXLRAW_PATTERN_RGGB, PXLRAW_MONOCHROME})
      for (std::int32_t format = 0; format <= PXLRAW_FORMAT_BGRA32; ++format) {
        if (pattern == PXLRAW_MONOCHROME && rawtest::colourFormat(format)) continue;
        rawtest::Case c;
        c.width = 8;
        c.height = 5;
        c.depth = {PXLRAW_PACKING_CSI2, 12};
        c.pattern = pattern;
        c.format = format;
        c.defaultOptions = false;
        c.options.black[0] = 64;
        c.options.full16 = true;
        list.push_back(c);
      }
    return list;
  }

  struct Run {
    std::uint32_t status;
    rawtest::Source source;
    rawtest::Planes planes;
  };

  static Run run(const rawtest::Case& c, bool rows) {
    Run r{0, rawtest::randomSource(c), rawtest::planesFor(c)};
    const pxlraw_Source src = rawtest::sourceRecord(c, r.source);
    const pxlraw_Options opt = rawtest::optionsRecord(c);
    const pxlraw_Output out = rawtest::outputRecord(c, r.planes);
    r.status = rows ? pxlraw_convertRows(&src, &opt, &out, 1, 3) : pxlraw_convert(&src, &opt, &out);
    return r;
  }
};

TEST_F(RawFaults, ScratchFailuresComeBackUnchangedBeforeAnyRow) {
  for (bool rows : {false, true})
    for (const rawtest::Case& c : cases())
      for (Op op : {Op::ByteVectorCreate, Op::ByteVectorData}) {
        faultrt::reset();
        faultrt::failNth(op, 1, failure);
        Run r = run(c, rows);
        SCOPED_TRACE(c.describe() + (rows ? " (rows)" : ""));
        if (faultrt::calls(Op::ByteVectorCreate) == 0) {
          // This shape needs no scratch (16-bit output of the samples).
          EXPECT_EQ(r.status, pxl::statusOk);
          EXPECT_TRUE(rawtest::matchesModel(c, r.source, r.planes, rows ? 1 : 0, rows ? 4 : 5));
          continue;
        }
        EXPECT_EQ(r.status, static_cast<std::uint32_t>(failure));
        for (const auto& image : r.planes.images) EXPECT_TRUE(image->untouched());
        EXPECT_EQ(faultrt::liveVectors(), 0);
        EXPECT_EQ(faultrt::calls(Op::RunCleanups), 1);
      }
}

// A release that fails after every row is written: its failure is the
// status, the rows stay written.
TEST_F(RawFaults, ReleaseFailureIsTheStatus) {
  for (const rawtest::Case& c : cases()) {
    faultrt::reset();
    faultrt::failNth(Op::ByteVectorDestroy, 1, failure);
    Run r = run(c, false);
    SCOPED_TRACE(c.describe());
    if (faultrt::calls(Op::ByteVectorCreate) == 0) {
      EXPECT_EQ(r.status, pxl::statusOk);
      continue;
    }
    EXPECT_EQ(r.status, static_cast<std::uint32_t>(failure));
    EXPECT_TRUE(rawtest::matchesModel(c, r.source, r.planes, 0, c.height));
    // The test runtime counts the vector as released once destroy ran.
    faultrt::reset();
  }
}

// Exactly one scratch vector per call that needs scratch, released once.
TEST_F(RawFaults, OneScratchVectorPerCall) {
  for (const rawtest::Case& c : cases()) {
    faultrt::reset();
    Run r = run(c, false);
    SCOPED_TRACE(c.describe());
    ASSERT_EQ(r.status, pxl::statusOk);
    const bool samples16 = (c.pattern == PXLRAW_MONOCHROME || c.format == PXLRAW_FORMAT_SAMPLES16) &&
                           c.format != PXLRAW_FORMAT_GREY8;
    EXPECT_EQ(faultrt::calls(Op::ByteVectorCreate), samples16 ? 0 : 1);
    EXPECT_EQ(faultrt::calls(Op::RunCleanups), samples16 ? 0 : 1);
    EXPECT_EQ(faultrt::liveVectors(), 0);
  }
}

TEST_F(RawFaults, FailedProcessorQueryGivesTheSameBytes) {
  for (const rawtest::Case& c : cases()) {
    faultrt::reset();
    faultrt::failNth(Op::QueryCpuFeatures, 1, failure);
    Run r = run(c, false);
    SCOPED_TRACE(c.describe());
    EXPECT_EQ(r.status, pxl::statusOk);
    EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 1);
    EXPECT_TRUE(rawtest::matchesModel(c, r.source, r.planes, 0, c.height));
  }
}

TEST_F(RawFaults, PortableHookIsAskedOnceAndNoQueryIsMade) {
  for (bool rows : {false, true}) {
    const std::string name = rows ? "pxlraw_convertRows" : "pxlraw_convert";
    for (const rawtest::Case& c : cases()) {
      faultrt::reset();
      pxltest::HookRecorder hook({name});
      Run r = run(c, rows);
      SCOPED_TRACE(c.describe());
      EXPECT_EQ(r.status, pxl::statusOk);
      EXPECT_EQ(hook.names(), std::vector<std::string>{name});
      EXPECT_EQ(faultrt::calls(Op::QueryCpuFeatures), 0);
      EXPECT_TRUE(rawtest::matchesModel(c, r.source, r.planes, rows ? 1 : 0, rows ? 4 : 5));
    }
  }
}

}  // namespace
