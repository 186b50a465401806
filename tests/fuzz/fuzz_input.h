// Decoding of a fuzz input into conversion arguments. Every value is taken
// from the front of the input; once it runs out, every read yields 0, so
// any input, however short, decodes to one call.
//
// Extents and strides mostly come out small, so that the calls convert
// real images, but a selector byte also reaches the edges the checks are
// about: 0 and below, values near 2^31, strides one below their minimum
// and far above it. Doubles reach NaN, the infinities, -0.0, denormals,
// huge and negative values besides everyday ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace pxlfuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  std::uint32_t u32() { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  bool flag() { return (byte() & 1) != 0; }

  // A width or height: usually 0 to 71, sometimes an edge value.
  std::int32_t extent() {
    const std::uint8_t s = byte();
    if (s < 216) return s % 72;
    static constexpr std::int32_t kEdges[] = {
        0, -1, -2, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max() - 7,
        1 << 30, 715827888 /* 3 x this passes 2^31 */, 65536, 4104, 1 << 16 | 8,
        -65536, 2048, 2056, 128, 520};
    if (s < 216 + 16) return kEdges[s - 216];
    return i32();
  }

  // A stride for rows that need at least `minimum` bytes (or pels): at the
  // minimum, one below it, a little or far above it, or an edge value.
  std::int32_t stride(std::int64_t minimum) {
    const std::uint8_t s = byte();
    std::int64_t v;
    switch (s % 16) {
      case 0: case 1: case 2: case 3: case 4: v = minimum; break;
      case 5: case 6: case 7: case 8: v = minimum + byte() % 40; break;
      case 9: v = minimum - 1; break;
      case 10: v = minimum + 4096 + u16(); break;
      case 11: v = std::numeric_limits<std::int32_t>::max(); break;
      case 12: v = -static_cast<std::int64_t>(byte()); break;
      case 13: v = std::numeric_limits<std::int32_t>::min(); break;
      case 14: v = minimum - 1 - byte(); break;
      default: v = i32(); break;
    }
    if (v > std::numeric_limits<std::int32_t>::max()) v = std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) v = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
  }

  // A Bayer pattern type, valid or not.
  std::int32_t patternType() {
    const std::uint8_t s = byte();
    if (s < 224) return s % 4;
    static constexpr std::int32_t kInvalid[] = {-1, 4, 5, 255, -4,
                                                std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max(), 1 << 16};
    if (s < 232) return kInvalid[s - 224];
    return i32();
  }

  // A double: an everyday value in -0.5 .. 3.5 in steps of 1/64, or one of
  // the values floating-point checks go wrong on.
  double real() {
    const std::uint8_t s = byte();
    if (s < 160) return (s - 32) / 64.0 + byte() / 16384.0;
    constexpr double inf = std::numeric_limits<double>::infinity();
    static constexpr double kEdges[] = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        inf, -inf, -0.0, 0.0, std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e300, -1e300,
        -1e-300, 1.0, 0.5, 0.25, 1.0 / 3.0, 0.299, 0.587, 0.114, 0.002, 0.996, 255.9, 256.0,
        65536.0, 1e12, -0.5, 2.0, 0.3366, 9.2233720368547758e18, -9.2233720368547758e18};
    constexpr std::size_t n = sizeof kEdges / sizeof kEdges[0];
    if (s < 160 + n) return kEdges[s - 160];
    // Any bit pattern, signalling NaNs included.
    std::uint64_t bits = u32() | (static_cast<std::uint64_t>(u32()) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  // Three weights that a sum check sees near its boundary often: free
  // values, or a third weight completing the sum to 1, exactly or off by a
  // multiple of `tolerance` around the boundary.
  void weights(double tolerance, double* a, double* b, double* c) {
    const std::uint8_t mode = byte() % 4;
    *a = real();
    *b = real();
    if (mode == 0) {
      *c = real();
    } else if (mode == 1) {
      *c = 1.0 - (*a + *b);
    } else if (mode == 2) {
      static constexpr double kOff[] = {1.0, -1.0, 0.999, -0.999, 1.001, -1.001, 0.5, 2.0};
      *c = 1.0 - (*a + *b) + tolerance * kOff[byte() % 8];
    } else {
      static constexpr double kTriples[][3] = {
          {0.299, 0.587, 0.114}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.2126, 0.7152, 0.0722},
          {0.002, 0.002, 0.996}, {1.0, 0.0, 0.0},             {0.0, 1.0, 0.0},
          {0.0, 0.0, 1.0},       {0.25, 0.5, 0.25},           {-0.0, 1.0, -0.0},
          {0.3366, 0.3366, 0.3366}, {2.0, -0.5, -0.5},        {1.0099, 0.0, 0.0}};
      const auto& t = kTriples[byte() % 12];
      *a = t[0];
      *b = t[1];
      *c = t[2];
    }
  }

  // Pixel values: the rest of the input repeated, one constant, only 0 and
  // 255, or a pseudo-random sequence. Consumes the mode byte only.
  class Pixels {
   public:
    Pixels(std::uint8_t mode, const std::uint8_t* rest, std::size_t restSize)
        : mode_(mode % 4), rest_(rest), restSize_(restSize),
          state_(0x9E3779B9u ^ static_cast<std::uint32_t>(restSize)) {}
    // The next `size` values of the sequence.
    void fill(std::uint8_t* out, std::size_t size) {
      for (std::size_t i = 0; i < size; ++i, ++n_) {
        const std::uint8_t v =
            restSize_ != 0 ? rest_[n_ % restSize_] : static_cast<std::uint8_t>(n_ * 37);
        switch (mode_) {
          case 0: out[i] = v; break;
          case 1: out[i] = restSize_ != 0 ? rest_[0] : 0x80; break;
          case 2: out[i] = (v & 1) ? 255 : 0; break;
          default:
            state_ = state_ * 1664525u + 1013904223u;
            out[i] = static_cast<std::uint8_t>(state_ >> 24);
            break;
        }
      }
    }

   private:
    std::uint8_t mode_;
    const std::uint8_t* rest_;
    std::size_t restSize_;
    std::uint32_t state_;
    std::size_t n_ = 0;
  };
  Pixels pixels() {
    const std::uint8_t mode = byte();
    return Pixels(mode, data_ + pos_, size_ - pos_);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace pxlfuzz
