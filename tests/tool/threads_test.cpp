// --threads N runs the bands on one pool of N threads for the whole
// process, the calling thread among them: never more threads, and none
// started per call. The tool counts, when PXL_CONVERT_DEBUG_THREADS is set,
// the threads (by kernel id) that ran bands over every call of the run,
// and the threads of the process at its end.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <regex>
#include <string_view>

#include "tool_process.h"

namespace tooltest {
namespace {

// Sets an environment variable for the processes started while alive.
class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
  ~Environment() { ::unsetenv(name_); }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  const char* name_;
};

unsigned processorsForThisProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(CPU_COUNT(&set));
}

struct ThreadCase {
  const char* name;
  std::vector<std::string> arguments;  // without --threads
  unsigned threads;                    // --threads; 0 for one per processor
};

void PrintTo(const ThreadCase& c, std::ostream* os) { *os << c.name; }

// --time runs the conversion at least six times, so a pool started per
// call would show as more threads than asked for.
std::vector<std::string> timedFrame(const char* output) {
  return {"--format", "bayer", "--pattern", "grbg", "--width", "256",
          "--height", "256",   "--to",      output,  "--time"};
}

// A raw format's frame, read from in.raw (256 x 256 16-bit words).
std::vector<std::string> timedRawFrame(const char* output) {
  return {"--in",   "in.raw", "--format", "bayer_rggb12", "--width", "256", "--height",
          "256",    "--to",   output,     "--develop",    "--time"};
}

class ToolThreadCount : public testing::TestWithParam<ThreadCase> {};

TEST_P(ToolThreadCount, AtMostTheThreadsAskedForAndOnePoolForTheProcess) {
  const ThreadCase& c = GetParam();
  const TempDir dir;
  writeFile(dir / "in.raw", std::vector<std::uint8_t>(256 * 256 * 2, 0x80));
  const Environment debug("PXL_CONVERT_DEBUG_THREADS", "1");
  std::vector<std::string> arguments = c.arguments;
  arguments.insert(arguments.end(), {"--threads", std::to_string(c.threads)});
  const ToolRun run = runTool(arguments, dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  std::smatch report;
  ASSERT_TRUE(std::regex_search(
      run.err, report,
      std::regex("pxl-convert: threads: ([0-9]+) ran bands, ([0-9]+) in the process\n$")))
      << run.err;
  const unsigned ranBands = static_cast<unsigned>(std::stoul(report[1]));
  const unsigned inProcess = static_cast<unsigned>(std::stoul(report[2]));
  const unsigned expected = c.threads == 0 ? processorsForThisProcess() : c.threads;
  EXPECT_LE(ranBands, expected);
  // The pool's threads stay for the process: all of them are there at the
  // end, and no other. An emulator running the tool (a cross build) may
  // add threads of its own.
  if (std::string_view(PXL_CONVERT_LAUNCHER).empty())
    EXPECT_EQ(inProcess, expected);
  else
    EXPECT_GE(inProcess, expected);
}

INSTANTIATE_TEST_SUITE_P(
    EachCount, ToolThreadCount,
    testing::Values(ThreadCase{"OneThreadIsTheCaller", timedFrame("rgb"), 1},
                    ThreadCase{"Two", timedFrame("rgb"), 2},
                    ThreadCase{"Three", timedFrame("grey"), 3},
                    ThreadCase{"Five", timedFrame("rgb32"), 5},
                    ThreadCase{"WhiteBalancedSeven", timedFrame("rgbi"), 7},
                    ThreadCase{"OnePerProcessor", timedFrame("rgb565"), 0},
                    ThreadCase{"RawFour", timedRawFrame("rgb"), 4},
                    ThreadCase{"RawGreyOnePerProcessor", timedRawFrame("grey"), 0},
                    ThreadCase{"DemoEveryExport", {"--demo", "pictures", "--width", "64",
                                                   "--height", "48"}, 3}),
    [](const testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tooltest
