// Per-kernel timings on one row of 1920 pixels (cache-resident rows), for
// each variant the processor runs: what each step of a conversion costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "buffers.h"
#include "bayer/kernels/kernels.h"
#include "frame/instruction_sets.h"
#include "pxl/pxlrt.h"

namespace {

using pxl::bayer::kernels::KernelTable;

// A multiple of 64 (30 x 64), so rows laid end to end all keep the first row's offset from a
// 64-byte boundary.
constexpr std::int32_t kWidth = 1920;

// Rows start `offset` bytes after a 64-byte boundary.
struct Rows {
  // Alignment takes at most 63 bytes and the largest offset registered is 16, so 79 of the 128
  // spare bytes at worst: eight full rows still fit.
  explicit Rows(int offset) : inBytes(8 * kWidth + 128), outBytes(8 * kWidth + 128) {
    pxlbench::fillRandom(inBytes, 3);
    in = pxlbench::aligned64(inBytes) + offset;
    out = pxlbench::aligned64(outBytes) + offset;
  }
  const std::uint8_t* row(int n) const { return in + n * kWidth; }
  std::vector<std::uint8_t> inBytes, outBytes;
  // Both point into the vectors above, so a copied Rows would still use the original's memory; the
  // calls take it by reference.
  std::uint8_t* in;
  std::uint8_t* out;
};

using Call = void (*)(const KernelTable&, Rows&);

void run(benchmark::State& state, const KernelTable* table, Call call) {
  Rows rows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    call(*table, rows);
    benchmark::ClobberMemory();
  }
  // Inverted rate, in seconds per pixel: 1000 iterations in 192 us are 1.92 million pixels, 1e10
  // per second, shown as 1e-10.
  state.counters["time/px"] = benchmark::Counter(
      double(kWidth), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Scaled weights (weights.h) of the usual luma weights 0.299, 0.587, 0.114.
constexpr std::uint32_t kWR = 77u, kWG = 150u, kWB = 29u;

// The lambdas must capture nothing, or they would not convert to the function pointer Call.
const std::pair<const char*, Call> kCalls[] = {
    {"splitMosaicRow", [](const KernelTable& t, Rows& r) {
       t.splitMosaicRow(r.out, r.out + kWidth, r.row(0), kWidth); }},
    {"blendGreenRowsToScratch", [](const KernelTable& t, Rows& r) {
       t.blendGreenRowsToScratch(r.row(0), r.row(1), r.row(2), r.out, kWidth); }},
    {"averageRows", [](const KernelTable& t, Rows& r) {
       t.averageRows(r.row(0), r.row(1), r.out, kWidth); }},
    {"greyscaleFromRows", [](const KernelTable& t, Rows& r) {
       // Row 1 fills all three places in the braces, so three distinct rows are passed; the
       // averaged forms pass five.
       t.greyscaleFromRows(r.row(0), {r.row(1), r.row(1), r.row(1)}, r.row(2), r.out, kWidth,
                           kWR, kWG, kWB); }},
    {"greyscaleFromRowsBlueAveraged", [](const KernelTable& t, Rows& r) {
       t.greyscaleFromRowsBlueAveraged(r.row(0), {r.row(2), r.row(4), r.row(5)}, r.row(3), r.out,
                                       kWidth, kWR, kWG, kWB); }},
    {"packRGB16Rows", [](const KernelTable& t, Rows& r) {
       t.packRGB16Rows(r.row(0), {r.row(1), r.row(1), r.row(1)}, r.row(2), r.out, kWidth); }},
    {"packRGB16RowsRedAveraged", [](const KernelTable& t, Rows& r) {
       t.packRGB16RowsRedAveraged(r.row(0), {r.row(2), r.row(4), r.row(5)}, r.row(3), r.out,
                                  kWidth); }},
    {"packRGB32Rows", [](const KernelTable& t, Rows& r) {
       t.packRGB32Rows(r.row(0), {r.row(1), r.row(1), r.row(1)}, r.row(2), r.out, kWidth); }},
    {"packRGB32RowsRedAveraged", [](const KernelTable& t, Rows& r) {
       t.packRGB32RowsRedAveraged(r.row(0), {r.row(2), r.row(4), r.row(5)}, r.row(3), r.out,
                                  kWidth); }},
};

}  // namespace

int main(int argc, char** argv) {
  // The scalar reference, then every listed variant the processor runs.
  std::vector<std::pair<const char*, const KernelTable*>> variants{
      {"scalar", &pxl::bayer::kernels::scalarKernels}};
  rt_CpuFeatures features{};
  // A negative result leaves the scalar table as the only variant.
  if (rt_queryCpuFeatures(&features) >= 0)
    for (const auto& v : pxl::bayer::kernels::variants())
      if (pxl::frame::allows(features.flags, v.set)) variants.emplace_back(v.set.name, v.table);
  for (const auto& [variant, table] : variants) {
    // Offset 0 suits vectors of up to 64 bytes, 16 is aligned for 16-byte but not 32-byte vectors,
    // and 1 is aligned for neither.
    for (const auto& [kernel, call] : kCalls)
      benchmark::RegisterBenchmark((std::string(kernel) + "/" + variant).c_str(), run, table, call)
          ->ArgName("offset")->Arg(0)->Arg(16)->Arg(1);
  }
  // Initialize takes the flags it knows out of argv, so whatever remains is an unknown argument
  // and ends the run with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
