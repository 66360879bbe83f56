// The Exif Orientation as cameras and phones record it, in either byte
// order and among other entries, and what counts as "as stored": no Exif
// data, no Orientation, a value out of range, or damage on the way to it.
#include <gtest/gtest.h>

#include "canvas/formats/exif_orientation.h"
#include "tests/support/exif_files.h"

namespace {

using testing_pictures::Bytes;
using testing_pictures::ExifData;
using testing_pictures::ExifOrientationData;
using testing_pictures::kOrientationTag;
using testing_pictures::TiffEntry;

TEST(ExifOrientation, ReadsEveryValueInEitherByteOrder) {
  for (const bool big_endian : {true, false})
    for (int orientation = 1; orientation <= 8; ++orientation)
      EXPECT_EQ(canvas::ExifOrientation(ExifOrientationData(big_endian, orientation)), orientation)
          << (big_endian ? "MM " : "II ") << orientation;
}

TEST(ExifOrientation, AnythingAmissMeansAsStored) {
  const TiffEntry make{0x010F, 2, 6, 100};  // a camera's make: text stored elsewhere
  const TiffEntry width{0x0100, 4, 1, 4000};
  const Bytes good = ExifOrientationData(true, 6);
  const auto edited = [](Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
  };
  const auto cut = [](const Bytes& bytes, std::size_t size) { return Bytes(bytes.data(), bytes.data() + size); };
  // Offsets in `good`: 6 the byte order, 8 the 42, 10 the directory's
  // offset, 14 its entry count, 16 the entry (tag, type, count, value at 24).
  struct Case {
    const char* name;
    Bytes data;
    int orientation;
  };
  const Case cases[] = {
      {"after other entries", ExifData(false, {make, width, {kOrientationTag, 3, 1, 8}}), 8},
      {"no orientation entry", ExifData(true, {make, width}), 1},
      {"no entries", ExifData(true, {}), 1},
      {"value 0", ExifOrientationData(true, 0), 1},
      {"value 9", ExifOrientationData(false, 9), 1},
      {"stored as a LONG", ExifData(true, {{kOrientationTag, 4, 1, 6}}), 1},
      {"two values", ExifData(true, {{kOrientationTag, 3, 2, 6}}), 1},
      {"not Exif (XMP and the like)", edited(good, 0, 'h'), 1},
      {"unknown byte order", edited(good, 7, 'I'), 1},
      {"not 42", edited(good, 9, 43), 1},
      {"directory past the end", edited(good, 13, 200), 1},
      // Entries are read as far as the Orientation: a count past the end after it does not matter.
      {"entry count larger than the data", edited(good, 15, 40), 6},
      {"entry count larger than the data, no orientation", edited(ExifData(true, {make, width}), 15, 40), 1},
      {"cut inside the entry", cut(good, 22), 1},
      {"cut inside the value", cut(good, 25), 1},
      {"signature alone", cut(good, 6), 1},
      {"empty", {}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(canvas::ExifOrientation(c.data), c.orientation) << c.name;
}

}  // namespace
