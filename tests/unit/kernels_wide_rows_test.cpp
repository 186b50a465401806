// Pack kernels on rows whose output passes 2 GiB: 2^30 + 8 pels of 16 bits
// and 2^29 + 8 pels of 32 bits. The byte offset of a pel within the output
// row no longer fits 32 bits there, so it must be formed in 64 bits. The
// source rows are one untouched (all-zero) mapping; the output row's last
// pels and the bytes after it carry canaries, so the end of the row must
// be written and nothing past it. Every SIMD variant the processor record
// allows is called through its table; writing 2 GiB takes a while, so the
// runs of the suite under a PXLRT_CPU_MASK skip it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bayer/kernels/kernels.h"
#include "frame/instruction_sets.h"
#include "kernel_variants.h"
#include "page_memory.h"

namespace {

using pxl::bayer::kernels::KernelTable;

constexpr std::size_t kMargin = 64;

class Mapping {
 public:
  explicit Mapping(std::size_t size) : size_(size), data_(pxltest::allocatePages(size)) {}
  ~Mapping() { pxltest::releasePages(data_, size_); }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  std::uint8_t* data() const { return data_; }

 private:
  std::size_t size_;
  std::uint8_t* data_;
};

TEST(KernelWideRows, PackedOutputBeyondTwoGiBIsAddressedIn64Bits) {
  if (std::getenv("PXLRT_CPU_MASK") != nullptr) GTEST_SKIP() << "covered by the unmasked run";
  constexpr std::int32_t kWidth16 = (1 << 30) + 8, kWidth32 = (1 << 29) + 8;
  constexpr std::size_t kOutBytes = (std::size_t{1} << 31) + 32;  // the longer row, 32-bit pels
  const Mapping source(std::size_t{kWidth16});
  const Mapping output(kOutBytes + kMargin);
  if (source.data() == nullptr || output.data() == nullptr) GTEST_SKIP() << "no address space";
  const struct {
    const char* name;
    pxl::bayer::kernels::PackRows KernelTable::*kernel;
    std::int32_t width;
    std::size_t pelBytes;
  } kernels[] = {{"packRGB16Rows", &KernelTable::packRGB16Rows, kWidth16, 2},
                 {"packRGB32Rows", &KernelTable::packRGB32Rows, kWidth32, 4}};
  for (const pxl::bayer::kernels::Variant& v : pxl::bayer::kernels::variants()) {
    if (pxl::frame::isScalar(v.set) || !pxltest::kernels::recordRuns(v.set)) continue;
    for (const auto& k : kernels) {
      SCOPED_TRACE(std::string(v.set.name) + " " + k.name);
      // The last four pels of the row, then the bytes after it.
      std::uint8_t* const tail = output.data() + std::size_t(k.width) * k.pelBytes - 4 * k.pelBytes;
      const std::size_t last = 4 * k.pelBytes;
      std::memset(tail, 0xA5, last + kMargin);
      const std::uint8_t* zero = source.data();
      (v.table->*k.kernel)(zero, {zero, zero, zero}, zero, output.data(), k.width);
      for (std::size_t i = 0; i < last; ++i) ASSERT_EQ(tail[i], 0) << "last pels, byte " << i;
      for (std::size_t i = last; i < last + kMargin; ++i) ASSERT_EQ(tail[i], 0xA5) << "past the row";
    }
  }
}

}  // namespace
