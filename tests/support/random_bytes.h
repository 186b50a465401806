// Reproducible random test data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace pxltest {

inline std::mt19937& rng() {
  // The fixed seed repeats the same sequence in each run, but one generator serves all callers, so
  // values depend on the order of draws.
  static std::mt19937 generator(20261222u);
  return generator;
}

inline void fillRandom(std::uint8_t* data, std::size_t size) {
  // Draws int because the standard distribution does not support 8-bit types.
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(byte(rng()));
}

inline std::vector<std::uint8_t> randomBytes(std::size_t size) {
  std::vector<std::uint8_t> v(size);
  fillRandom(v.data(), size);
  return v;
}

inline int randomInt(int lo, int hi) {
  // Both ends are included; lo must not exceed hi.
  return std::uniform_int_distribution<int>(lo, hi)(rng());
}

}  // namespace pxltest
