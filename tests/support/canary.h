// Destination memory pre-filled with a canary byte, so that every byte a
// conversion or a kernel must not write can be checked afterwards: rows
// with padded strides, `tailBytes` after the last row and `leadBytes`
// before the first. The one canary type of the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pxltest {

class CanaryImage {
 public:
  // `rows` rows of `strideBytes` bytes, the first `writtenBytes` of each row
  // expected to be written; `tailBytes` more bytes after the last row and
  // `leadBytes` before the first.
  CanaryImage(std::int32_t rows, std::int64_t strideBytes, std::int64_t writtenBytes,
              std::uint8_t canary = 0xA5, std::size_t tailBytes = 64, std::size_t leadBytes = 0)
      : rows_(rows), stride_(strideBytes), written_(writtenBytes), canary_(canary),
        lead_(leadBytes),
        bytes_(leadBytes +
                   static_cast<std::size_t>(rows) * static_cast<std::size_t>(strideBytes) +
                   tailBytes,
               canary) {}

  std::uint8_t* data() { return bytes_.data() + lead_; }
  template <typename T>
  T* as() { return reinterpret_cast<T*>(data()); }
  std::uint8_t* row(std::int32_t r) { return data() + r * stride_; }
  const std::uint8_t* row(std::int32_t r) const { return bytes_.data() + lead_ + r * stride_; }
  std::uint8_t canary() const { return canary_; }

  // Every byte outside the written part of each row still holds the canary.
  ::testing::AssertionResult untouchedOutside() const {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      const bool before = i < lead_;
      const auto offset = static_cast<std::int64_t>(i) - static_cast<std::int64_t>(lead_);
      const std::int64_t r = before ? -1 : offset / stride_;
      const std::int64_t c = before ? offset : offset % stride_;
      const bool inside = !before && r < rows_ && c < written_;
      if (!inside && bytes_[i] != canary_)
        return ::testing::AssertionFailure()
               << (before ? "byte before the first row, " : "byte ") << offset << " (row " << r
               << ", column " << c << ") changed to " << int(bytes_[i]);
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

  // The written parts of every row, one after the other.
  std::vector<std::uint8_t> writtenBytes() const {
    std::vector<std::uint8_t> out;
    for (std::int32_t r = 0; r < rows_; ++r) out.insert(out.end(), row(r), row(r) + written_);
    return out;
  }

 private:
  std::int32_t rows_;
  std::int64_t stride_;
  std::int64_t written_;
  std::uint8_t canary_;
  std::size_t lead_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace pxltest
