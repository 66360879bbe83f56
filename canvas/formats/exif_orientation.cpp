// Exif is a TIFF structure inside the APP1 segment: a header naming the byte
// order ("II" little-endian, "MM" big-endian), then directories of 12-byte
// entries. Only the first directory's Orientation entry is read, every read
// through the byte reader; anything amiss means "as stored".
#include "canvas/formats/exif_orientation.h"

#include <cstring>
#include <optional>

#include "canvas/formats/byte_reader.h"

namespace canvas {
namespace {

constexpr std::uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntrySize = 12;
constexpr int kAsStored = 1;
constexpr int kLastOrientation = 8;

// Reads TIFF numbers in the byte order its header named.
class TiffReader {
 public:
  TiffReader(ByteReader reader, bool big_endian) : reader_(reader), big_endian_(big_endian) {}

  std::optional<std::uint16_t> Read16() {
    const auto b = reader_.ReadBytes(2);
    if (!b) return std::nullopt;
    return static_cast<std::uint16_t>(big_endian_ ? ((*b)[0] << 8) | (*b)[1] : ((*b)[1] << 8) | (*b)[0]);
  }
  std::optional<std::uint32_t> Read32() {
    const auto high = Read16();
    const auto low = Read16();
    if (!high || !low) return std::nullopt;
    return big_endian_ ? (std::uint32_t{*high} << 16) | *low : (std::uint32_t{*low} << 16) | *high;
  }
  bool Seek(std::size_t offset) { return reader_.Seek(offset); }
  bool Skip(std::size_t count) { return reader_.Skip(count); }

 private:
  ByteReader reader_;
  bool big_endian_;
};

}  // namespace

int ExifOrientation(ByteSpan app1) {
  ByteReader reader(app1);
  const auto signature = reader.ReadBytes(sizeof kExifSignature);
  if (!signature || std::memcmp(signature->data(), kExifSignature, sizeof kExifSignature) != 0) return kAsStored;
  // Offsets inside the TIFF structure count from its header.
  const ByteSpan tiff_bytes = reader.Rest();
  ByteReader tiff_reader(tiff_bytes);
  const auto order = tiff_reader.ReadBytes(2);
  if (!order) return kAsStored;
  const bool big_endian = (*order)[0] == 'M' && (*order)[1] == 'M';
  if (!big_endian && !((*order)[0] == 'I' && (*order)[1] == 'I')) return kAsStored;
  TiffReader tiff(tiff_reader, big_endian);
  const auto magic = tiff.Read16();
  const auto directory = tiff.Read32();
  if (!magic || *magic != kTiffMagic || !directory || !tiff.Seek(*directory)) return kAsStored;
  const auto entries = tiff.Read16();
  if (!entries) return kAsStored;
  for (std::uint16_t i = 0; i < *entries; ++i) {
    const auto tag = tiff.Read16();
    const auto type = tiff.Read16();
    const auto count = tiff.Read32();
    if (!tag || !type || !count) return kAsStored;
    if (*tag != kOrientationTag) {
      if (!tiff.Skip(kEntrySize - 8)) return kAsStored;
      continue;
    }
    // One SHORT, held in the first two bytes of the value field.
    const auto value = tiff.Read16();
    if (*type != kShortType || *count != 1 || !value || *value < kAsStored || *value > kLastOrientation)
      return kAsStored;
    return *value;
  }
  return kAsStored;
}

}  // namespace canvas
