// BMP sources: the converter takes 24-bit files in the info and core
// layouts, signature "BM" or "BA", rows stored bottom-up or top-down, each
// row padded to a multiple of 4 bytes and all of them there. The headers and
// the rows are read by the canvas's BMP code; the rules here are the converter's.
#include "canvas/formats/bmp_header.h"
#include "save/source_readers.h"

namespace save {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
// Header-area bytes the fields need, counted from offset 14: the core layout
// up to its bit depth, the info layout up to its compression.
constexpr std::size_t kCoreFieldsSize = 12;
constexpr std::size_t kInfoFieldsSize = 20;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kLastKnownCompression = 3;

// The acceptance test: signature, the header area (up to the pixel data)
// present, a 24-bit layout.
bool Accepted(const canvas::BmpHeader& header, std::size_t file_size) {
  if (header.signature[0] != 'B' || (header.signature[1] != 'M' && header.signature[1] != 'A')) return false;
  if (header.pixel_offset < kFileHeaderSize || header.pixel_offset > file_size) return false;
  const std::size_t area_size = header.pixel_offset - kFileHeaderSize;
  if (header.Core()) return area_size >= kCoreFieldsSize && header.bits == 24;
  if (area_size < kInfoFieldsSize) return false;
  if (header.width < 1 || header.height == 0 || header.compression > kLastKnownCompression) return false;
  // Run-length coded files are 8 or 4 bits per pixel whatever the field says.
  return header.compression != kRle8 && header.compression != kRle4 && header.bits == 24;
}

}  // namespace

ReadOutcome ReadBmpSource(canvas::ByteSpan file, canvas::DecodedPicture& picture) {
  const std::optional<canvas::BmpHeader> header = canvas::ReadBmpHeader(file);
  if (!header || !Accepted(*header, file.size())) return ReadOutcome::NotAccepted;

  // Accepted: from here on every fault is a failed decoding. (A core-layout
  // file can claim a width or height of 0.)
  const std::int64_t width = header->width;
  const std::int64_t rows = header->height < 0 ? -static_cast<std::int64_t>(header->height) : header->height;
  if (width < 1 || rows < 1) return ReadOutcome::DecodeFailed;
  // Every row with its padding, the last one too.
  const std::int64_t stride = (width * 24 + 31) / 32 * 4;
  const canvas::ByteSpan data = file.subspan(header->pixel_offset);
  if (rows > static_cast<std::int64_t>(data.size()) / stride) return ReadOutcome::DecodeFailed;
  const bool top_down = !header->Core() && header->height < 0;
  canvas::DecodeResult decoded =
      canvas::DecodeBmpRows(data, static_cast<std::size_t>(width), static_cast<std::size_t>(rows), top_down, 24, {});
  if (!decoded) return ReadOutcome::DecodeFailed;
  picture = std::move(*decoded);
  return ReadOutcome::Decoded;
}

}  // namespace save
