/*
 * Reads a BMP file header and the fixed start of its info header in little-endian order, giving
 * nothing when a required field runs past the bytes. The header's Core() picks the layout: the
 * core form has unsigned 16-bit width and height, and any other has signed 32-bit ones followed by
 * compression and, if the file reaches it, the colour count.
 */
#include "canvas/formats/bmp_header.h"

#include "canvas/formats/byte_reader.h"

namespace canvas {

std::optional<BmpHeader> ReadBmpHeader(ByteSpan bytes) {
  ByteReader reader(bytes);
  BmpHeader header;
  const auto signature = reader.ReadBytes(2);
  const bool sizes = reader.Skip(8);  // file size, reserved
  const auto pixel_offset = reader.ReadLe32();
  const auto header_size = reader.ReadLe32();
  // Every read is tried first and checked together, so any failure drops the whole header.
  if (!signature || !sizes || !pixel_offset || !header_size) return std::nullopt;
  header.signature[0] = (*signature)[0];
  header.signature[1] = (*signature)[1];
  header.pixel_offset = *pixel_offset;
  header.header_size = *header_size;
  if (header.Core()) {
    const auto width = reader.ReadLe16();
    const auto height = reader.ReadLe16();
    const bool planes = reader.Skip(2);
    const auto bits = reader.ReadLe16();
    if (!width || !height || !planes || !bits) return std::nullopt;
    header.width = *width;
    header.height = *height;
    header.bits = *bits;
    return header;
  }
  const auto width = reader.ReadLeS32();
  const auto height = reader.ReadLeS32();
  const bool planes = reader.Skip(2);
  const auto bits = reader.ReadLe16();
  const auto compression = reader.ReadLe32();
  if (!width || !height || !planes || !bits || !compression) return std::nullopt;
  header.width = *width;
  header.height = *height;
  header.bits = *bits;
  header.compression = *compression;
  // Image size and resolutions come first; a file may end before them.
  if (reader.Skip(12)) header.colors_used = reader.ReadLe32().value_or(0);
  return header;
}

}  // namespace canvas
