#include "canvas/formats/jpeg_scan_bytes.h"

#include <algorithm>

namespace canvas {
namespace {

constexpr std::size_t kWindow = std::size_t{1} << 16;
constexpr int kFirstFrameMarker = 0xC0;

}  // namespace

void ScanBytes::StartSegment() {
  if (buffer_.empty()) buffer_.assign(kWindow + kReserve + 8, 0);
  ended_ = false;
  marker_ = 0;
  data_end_ = 0;
  Fill();
}

const std::uint8_t* ScanBytes::MoveUp(const std::uint8_t* at) {
  const auto from = static_cast<std::size_t>(at - buffer_.data());
  std::memmove(buffer_.data(), buffer_.data() + from, data_end_ - from);
  data_end_ -= from;
  Fill();
  return buffer_.data();
}

bool ScanBytes::NextSegment(int expected) {
  for (;;) {
    const int marker = EndMarker();
    const auto is_restart = [&](int offset) { return marker == kFirstRestartMarker + ((expected + offset) & 7); };
    if ((marker >= kFirstFrameMarker && (marker < kFirstRestartMarker || marker > kLastRestartMarker)) ||
        (marker >= kFirstFrameMarker && (is_restart(1) || is_restart(2)))) {
      // Another kind of marker ends the scan's data, or a later restart
      // leaves this interval's data lost: the marker waits for its turn.
      Empty();
      return false;
    }
    const bool skip = marker < kFirstFrameMarker || is_restart(-1) || is_restart(-2);
    StartSegment();
    // The expected restart (or one too far off to tell) starts the next
    // interval; anything else is dropped, and the next marker counts.
    if (!skip) return true;
  }
}

int ScanBytes::EndMarker() {
  while (!ended_) {
    data_end_ = 0;
    Fill();
  }
  return marker_;
}

std::uint8_t ScanBytes::NextByte() {
  if (raw_size_ == 0) {
    pull_(raw_, raw_size_);
    if (raw_size_ == 0) {  // a source that gives nothing ends as at the end of the image
      static constexpr std::uint8_t kEnd[2] = {0xFF, kEndOfImageMarker};
      raw_ = kEnd;
      raw_size_ = sizeof kEnd;
    }
  }
  --raw_size_;
  return *raw_++;
}

void ScanBytes::Empty() {
  data_end_ = 0;
  std::fill(buffer_.begin(), buffer_.end(), std::uint8_t{0});
}

// Reads on until the window is full or the segment has ended.
void ScanBytes::Fill() {
  while (data_end_ < kWindow && !ended_) {
    if (raw_size_ == 0) {
      pull_(raw_, raw_size_);
      if (raw_size_ == 0) {  // a source that gives nothing ends as at the end of the image
        marker_ = kEndOfImageMarker;
        ended_ = true;
        break;
      }
    }
    if (pending_ff_) {
      const std::uint8_t next = *raw_++;
      --raw_size_;
      if (next == 0x00) {
        buffer_[data_end_++] = 0xFF;  // a stuffed zero
        pending_ff_ = false;
      } else if (next != 0xFF) {  // more 0xFF bytes are fill before a marker
        marker_ = next;
        ended_ = true;
        pending_ff_ = false;
      }
      continue;
    }
    const std::size_t n = std::min(raw_size_, kWindow - data_end_);
    const auto* ff = static_cast<const std::uint8_t*>(std::memchr(raw_, 0xFF, n));
    const std::size_t plain = ff ? static_cast<std::size_t>(ff - raw_) : n;
    std::memcpy(buffer_.data() + data_end_, raw_, plain);
    data_end_ += plain;
    raw_ += plain;
    raw_size_ -= plain;
    if (ff) {
      ++raw_;
      --raw_size_;
      pending_ff_ = true;
    }
  }
  if (ended_) std::memset(buffer_.data() + data_end_, 0, buffer_.size() - data_end_);
}

}  // namespace canvas
