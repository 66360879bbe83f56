#pragma once
// The division that turns an area sum into a pixel value, done by
// multiplication (see area_scaler.h).
#include <algorithm>
#include <bit>
#include <cstdint>

namespace canvas::area {

// (n + d/2) / d, rounded down, for many n below 2^bits and one d: a
// multiplication by a fixed-point reciprocal that is exact in that range.
// With l = bits of d, any shift s >= bits + l and m = 2^s / d + 1, rounded
// down, m * d lies in (2^s, 2^s + 2^l], so n * m / 2^s rounds down to n / d
// for every n below 2^bits. m has at most bits + 2 bits, so for sums below
// 2^31 the product fits 64 bits (Narrow); otherwise s is at least 64 and the
// high half of a 128-bit product and a small shift give the quotient (Wide).
class RoundedDivider {
 public:
  RoundedDivider(std::uint64_t d, std::uint64_t largest_sum) : half_(d / 2) {
    const int bits = static_cast<int>(std::bit_width(largest_sum + half_));
    const int shift = bits + static_cast<int>(std::bit_width(d));
    narrow_ = bits <= 31 && shift < 64;
    if (narrow_) {
      narrow_shift_ = shift;
      narrow_multiplier_ = (std::uint64_t{1} << shift) / d + 1;
    }
    const int wide_shift = std::max(64, shift);
    high_shift_ = wide_shift - 64;
    wide_multiplier_ = static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << wide_shift) / d + 1);
  }
  bool NarrowFits() const { return narrow_; }
  std::uint8_t Narrow(std::uint64_t sum) const {
    return static_cast<std::uint8_t>(((sum + half_) * narrow_multiplier_) >> narrow_shift_);
  }
  std::uint8_t Wide(std::uint64_t sum) const {
    const auto high =
        static_cast<std::uint64_t>((static_cast<unsigned __int128>(sum + half_) * wide_multiplier_) >> 64);
    return static_cast<std::uint8_t>(high >> high_shift_);
  }

 private:
  std::uint64_t half_;
  bool narrow_ = false;
  int narrow_shift_ = 0;
  std::uint64_t narrow_multiplier_ = 0;
  int high_shift_ = 0;
  std::uint64_t wide_multiplier_ = 0;
};

}  // namespace canvas::area
