// Any bytes as a JPEG read at an eighth of its size, by the program's reader
// and by libjpeg: where the reader takes a sequential file, both must decode
// it to the same bytes or both refuse it. A difference aborts with where it
// lies. (A progressive file is read for its DC scans alone, which libjpeg
// matches only where the file is whole and its colour blocks flat.)
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/jpeg_eighth_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Headers may claim up to 65500 x 65500 pixels, which both sides decode
  // block by block from no data; past a few million pixels that only
  // repeats the work.
  constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 22;
  const std::span<const std::uint8_t> jpeg(data, size);
  const testing_pictures::EighthSize got = testing_pictures::ReaderEighthSize(jpeg, kMaxPixels);
  if (!got.opened || got.progressive) return 0;
  const testing_pictures::EighthSize expected = testing_pictures::LibjpegEighthSize(jpeg, kMaxPixels);
  const std::string difference = testing_pictures::FirstDifference(got, expected);
  if (!difference.empty()) {
    std::fprintf(stderr, "the eighth-size reader and libjpeg differ: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
