// Decoding the tool's PNG files with libpng.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tooltest {

struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int channels = 0;                  // 1 greyscale, 3 RGB, as stored in the file
  std::vector<std::uint8_t> pixels;  // rows without padding, 8 bits per channel
};

// Reads the file in its own colour type (greyscale or RGB, 8 bits); fails
// the test when libpng cannot decode it.
PngImage readPng(const std::filesystem::path& path);

struct Png16Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int channels = 0;
  std::vector<std::uint16_t> samples;  // rows without padding
  std::uint32_t gamma = 0;             // its gAMA chunk's value; 0 without one
};

// Reads a 16-bit greyscale or RGB file: its samples as stored, whatever
// curve its gAMA chunk names; throws for any other.
Png16Image readPng16(const std::filesystem::path& path);

}  // namespace tooltest
