#pragma once
// Exif data as cameras and phones write it, for the tests: a TIFF structure
// of chosen entries in either byte order, wrapped in an APP1 segment and put
// into a JPEG file.
#include <cstdint>
#include <vector>

namespace testing_pictures {

using Bytes = std::vector<std::uint8_t>;

// One directory entry: tag, type (3 SHORT, 4 LONG, ...), count, and the
// 4-byte value field as a number (a SHORT sits in its first two bytes).
struct TiffEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 3;
  std::uint32_t count = 1;
  std::uint32_t value = 0;
};
inline constexpr std::uint16_t kOrientationTag = 0x0112;

// "Exif\0\0" and a TIFF header ("MM" big-endian or "II" little-endian, 42,
// the first directory at offset 8) with one directory of the entries: what
// follows an APP1 segment's length field.
Bytes ExifData(bool big_endian, const std::vector<TiffEntry>& entries);
// The same with only an Orientation entry.
Bytes ExifOrientationData(bool big_endian, int orientation);

// The JPEG file with an APP1 segment of `exif` after its JFIF segment.
Bytes WithExif(const Bytes& jpeg, const Bytes& exif);

}  // namespace testing_pictures
