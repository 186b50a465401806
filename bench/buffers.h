// Benchmark buffers: frames and rows start at a 64-byte boundary, as a
// frame buffer would, and sources hold the same random bytes on every run.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace pxlbench {

// The first 64-byte boundary in `v`, which holds 64 bytes of slack for it.
inline std::uint8_t* aligned64(std::vector<std::uint8_t>& v) {
  const auto address = reinterpret_cast<std::uintptr_t>(v.data());
  return v.data() + ((64 - address % 64) % 64);
}

// Fills `v` with bytes from a generator seeded with `seed`.
inline void fillRandom(std::vector<std::uint8_t>& v, unsigned seed) {
  std::mt19937 random(seed);
  for (auto& byte : v) byte = static_cast<std::uint8_t>(random());
}

}  // namespace pxlbench
