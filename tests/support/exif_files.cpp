/*
 * Builds Exif bytes for tests. ExifData writes the Exif header, a TIFF header in the chosen byte
 * order and one directory of entries, with no further directory. ExifOrientationData builds such a
 * directory with a single Orientation entry. WithExif splices any such bytes, as an APP1 segment,
 * into an existing JPEG after its first segment.
 */
#include "tests/support/exif_files.h"

#include <stdexcept>

namespace testing_pictures {
namespace {

// Writes the low `bytes` bytes of value, most significant first when big_endian. For example, 42
// in two bytes gives 00 2A big-endian and 2A 00 little-endian.
void Put(Bytes& out, std::uint32_t value, int bytes, bool big_endian) {
  for (int i = 0; i < bytes; ++i) {
    const int shift = big_endian ? 8 * (bytes - 1 - i) : 8 * i;
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

}  // namespace

Bytes ExifData(bool big_endian, const std::vector<TiffEntry>& entries) {
  Bytes out = {'E', 'x', 'i', 'f', 0, 0};
  out.push_back(big_endian ? 'M' : 'I');
  out.push_back(big_endian ? 'M' : 'I');
  Put(out, 42, 2, big_endian);
  Put(out, 8, 4, big_endian);
  Put(out, static_cast<std::uint32_t>(entries.size()), 2, big_endian);
  for (const TiffEntry& e : entries) {
    Put(out, e.tag, 2, big_endian);
    Put(out, e.type, 2, big_endian);
    Put(out, e.count, 4, big_endian);
    // A single SHORT sits in the first two bytes of the 4-byte field, padded with two zero bytes;
    // any other value fills all four.
    if (e.type == 3 && e.count == 1) {
      Put(out, e.value, 2, big_endian);
      Put(out, 0, 2, big_endian);
    } else {
      Put(out, e.value, 4, big_endian);
    }
  }
  Put(out, 0, 4, big_endian);  // no further directory
  return out;
}

Bytes ExifOrientationData(bool big_endian, int orientation) {
  return ExifData(big_endian, {{kOrientationTag, 3, 1, static_cast<std::uint32_t>(orientation)}});
}

Bytes WithExif(const Bytes& jpeg, const Bytes& exif) {
  if (jpeg.size() < 6 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 || jpeg[2] != 0xFF)
    throw std::invalid_argument("not a JPEG file");
  // After the first segment (libjpeg writes JFIF there).
  const std::size_t at = 4 + ((std::size_t{jpeg[4]} << 8) | jpeg[5]);
  // An APP1 length counts its own two bytes, so it must fit in 16 bits; otherwise an exception is
  // thrown.
  const std::size_t length = exif.size() + 2;
  if (length > 0xFFFF || at > jpeg.size()) throw std::invalid_argument("Exif data too long or JPEG cut short");
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
  out.insert(out.end(), exif.begin(), exif.end());
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
  return out;
}

}  // namespace testing_pictures
