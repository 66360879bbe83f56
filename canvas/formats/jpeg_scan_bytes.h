#pragma once
// The bytes of a JPEG scan with the stuffed zeros taken out, one restart
// interval (segment) at a time, and the bits read from them.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace canvas {

inline constexpr int kFirstRestartMarker = 0xD0;
inline constexpr int kLastRestartMarker = 0xD7;
inline constexpr int kEndOfImageMarker = 0xD9;

// The scan's data in a window that moves through the file; a segment ends at
// the marker that follows it, and past its end the window holds zeros.
class ScanBytes {
 public:
  // Hands out the file's next bytes (at least one; at the end of the file, an
  // end-of-image marker, as libjpeg's sources do).
  using Pull = std::function<void(const std::uint8_t*& data, std::size_t& size)>;

  // Readable bytes guaranteed at a position handed out: enough for the
  // longest MCU (10 blocks of 64 codes of at most 32 bits) and an 8-byte load.
  static constexpr std::size_t kReserve = 4096;

  explicit ScanBytes(Pull pull) : pull_(std::move(pull)) {}

  // Starts a segment at the next byte of the file.
  void StartSegment();

  const std::uint8_t* Start() const { return buffer_.data(); }
  // Bits of data in the segment, from Start().
  std::uint64_t DataBits() const { return std::uint64_t{data_end_} * 8; }
  bool HasReserve(const std::uint8_t* at) const {
    return ended_ || data_end_ - static_cast<std::size_t>(at - buffer_.data()) >= kReserve;
  }

  // Moves the bytes from `at` on to the start of the window and reads on;
  // returns where `at` now is. Only when HasReserve(at) is false.
  const std::uint8_t* MoveUp(const std::uint8_t* at);

  // At the end of a restart interval, reads on to the restart marker
  // `expected` (0 to 7) and starts the next segment after it, as libjpeg's
  // jpeg_resync_to_restart does: true when the next interval's data follows.
  // Otherwise a marker is left waiting, and the window holds no data.
  bool NextSegment(int expected);

  // Reads on to the marker that ends the segment and returns it.
  int EndMarker();

  // The file's next byte, outside the scan's data.
  std::uint8_t NextByte();

 private:
  void Fill();
  void Empty();

  Pull pull_;
  const std::uint8_t* raw_ = nullptr;
  std::size_t raw_size_ = 0;
  bool pending_ff_ = false;
  std::vector<std::uint8_t> buffer_;
  std::size_t data_end_ = 0;
  bool ended_ = false;
  int marker_ = 0;
};

// Bits taken from the top of a 64-bit word, refilled a whole number of bytes
// at a time by one unaligned load.
class BitReader {
 public:
  void Reset(const std::uint8_t* at) {
    next_ = at;
    bits_ = 0;
    count_ = 0;
  }
  // At least 56 bits, when the bytes at next_ are readable (ScanBytes' reserve).
  void Refill() {
    std::uint64_t word;
    std::memcpy(&word, next_, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    bits_ |= word >> count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }
  std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
  std::uint64_t Top() const { return bits_; }
  void Drop(int n) {
    bits_ <<= n;
    count_ -= n;
  }
  // The first byte not yet taken in whole: the bits of a partly taken byte
  // stay, the rest is read again from there.
  const std::uint8_t* Unread() {
    const int whole = count_ >> 3;
    next_ -= whole;
    count_ -= whole * 8;
    bits_ = count_ ? bits_ >> (64 - count_) << (64 - count_) : 0;
    return next_;
  }
  void MovedTo(const std::uint8_t* at) { next_ = at; }
  // Bits taken from `start` on.
  std::uint64_t Taken(const std::uint8_t* start) const {
    return static_cast<std::uint64_t>(next_ - start) * 8 - static_cast<std::uint64_t>(count_);
  }

 private:
  const std::uint8_t* next_ = nullptr;
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

}  // namespace canvas
