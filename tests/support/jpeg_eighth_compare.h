#pragma once
// A JPEG at an eighth of its size, decoded by libjpeg and by the program's
// eighth-size reader from the same bytes, for the differential test and its
// fuzzer.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testing_pictures {

struct EighthSize {
  bool opened = false;   // the header was read (and, for the reader, the reader took the file)
  bool decoded = false;  // the picture decoded to its end
  bool progressive = false;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

// Files whose header claims more pixels than `max_pixels` are not opened.
EighthSize LibjpegEighthSize(std::span<const std::uint8_t> jpeg, std::uint64_t max_pixels = UINT64_MAX);
EighthSize ReaderEighthSize(std::span<const std::uint8_t> jpeg, std::uint64_t max_pixels = UINT64_MAX);

// Where the two first differ (outcome, size or a pixel); empty when they agree.
std::string FirstDifference(const EighthSize& got, const EighthSize& expected);

}  // namespace testing_pictures
