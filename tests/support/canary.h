// Destination memory pre-filled with a canary byte, so that every byte a
// conversion must not write can be checked afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pxltest {

class CanaryImage {
 public:
  // `rows` rows of `strideBytes` bytes, the first `writtenBytes` of each row
  // expected to be written; `tailBytes` more bytes after the last row.
  CanaryImage(std::int32_t rows, std::int64_t strideBytes, std::int64_t writtenBytes,
              std::uint8_t canary = 0xA5, std::size_t tailBytes = 64)
      : rows_(rows), stride_(strideBytes), written_(writtenBytes), canary_(canary),
        bytes_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(strideBytes) +
                   tailBytes,
               canary) {}

  std::uint8_t* data() { return bytes_.data(); }
  template <typename T>
  T* as() { return reinterpret_cast<T*>(bytes_.data()); }
  std::uint8_t* row(std::int32_t r) { return bytes_.data() + r * stride_; }
  const std::uint8_t* row(std::int32_t r) const { return bytes_.data() + r * stride_; }
  std::uint8_t canary() const { return canary_; }

  // Every byte outside the written part of each row still holds the canary.
  ::testing::AssertionResult untouchedOutside() const {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      const auto offset = static_cast<std::int64_t>(i);
      const std::int64_t r = offset / stride_;
      const std::int64_t c = offset % stride_;
      const bool inside = r < rows_ && c < written_;
      if (!inside && bytes_[i] != canary_)
        return ::testing::AssertionFailure()
               << "byte " << i << " (row " << r << ", column " << c
               << ") changed to " << int(bytes_[i]);
    }
    return ::testing::AssertionSuccess();
  }

  // Nothing at all was written.
  ::testing::AssertionResult untouched() const {
    for (std::size_t i = 0; i < bytes_.size(); ++i)
      if (bytes_[i] != canary_)
        return ::testing::AssertionFailure() << "byte " << i << " changed";
    return ::testing::AssertionSuccess();
  }

  // The written part of row r, as a vector.
  std::vector<std::uint8_t> rowBytes(std::int32_t r) const {
    return {row(r), row(r) + written_};
  }

 private:
  std::int32_t rows_;
  std::int64_t stride_;
  std::int64_t written_;
  std::uint8_t canary_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace pxltest
