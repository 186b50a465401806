#include "recording_kernel_choice.h"

#include "bayer/kernels/kernels.h"
#include "frame/instruction_sets.h"
#include "whitebalance/kernels/kernels.h"
#include "yuv/kernels/kernels.h"

namespace pxltest::choice {

namespace {

std::vector<Pick>& record() {
  static std::vector<Pick> r;
  return r;
}

}  // namespace

const std::vector<Pick>& picks() { return record(); }
void forgetPicks() { record().clear(); }

// Noted from the library's noexcept picks: a failed allocation of the test
// record ends the test program, as it should.
void note(const char* family, std::uint32_t flags) noexcept { record().push_back({family, flags}); }

}  // namespace pxltest::choice

namespace pxl::yuv::kernels {

const Variant& variantFor(std::uint32_t flags) noexcept {
  pxltest::choice::note("yuv", flags);
  return frame::pick(variants(), flags);
}

}  // namespace pxl::yuv::kernels

namespace pxl::bayer::kernels {

const Variant& variantFor(std::uint32_t flags) noexcept {
  pxltest::choice::note("bayer", flags);
  return frame::pick(variants(), flags);
}

}  // namespace pxl::bayer::kernels

namespace pxl::whitebalance::kernels {

const Variant& variantFor(std::uint32_t flags) noexcept {
  pxltest::choice::note("whitebalance", flags);
  return frame::pick(variants(), flags);
}

}  // namespace pxl::whitebalance::kernels
