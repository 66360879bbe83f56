/*
 * Decodes an uncompressed BMP file that uses the information header into an RGB picture. DecodeBmp
 * checks what ReadBmpHeader returns against the card's rules, reads the colour table for depths of
 * 8 bits and fewer, and finds the pixel data. It then hands those bytes to DecodeBmpRows, which
 * checks that enough of them are there and converts each stored row into its picture row.
 */
#include <algorithm>

#include "canvas/formats/bmp_header.h"
#include "canvas/formats/byte_reader.h"
#include "canvas/formats/decode_picture.h"

namespace canvas {
namespace {

// The card reads the information header's 40 bytes, whatever length it claims.
constexpr std::size_t kHeadersEnd = dib::kFileHeaderSize + dib::kInfoHeaderSize;

}  // namespace

DecodeResult DecodeBmp(ByteSpan bytes) {
  const std::optional<BmpHeader> headers = ReadBmpHeader(bytes);
  // ReadBmpHeader can succeed on fewer bytes; here all 54 header bytes must be present, which also
  // makes the seek to 54 below succeed.
  if (!headers || bytes.size() < kHeadersEnd) return DecodeFailure{"BMP: headers cut short"};
  if (headers->Core()) return DecodeFailure{"BMP: core (12-byte) headers are not supported"};
  const std::uint16_t bits = headers->bits;
  if (headers->compression != dib::kUncompressed) return DecodeFailure{"BMP: compressed pixels are not supported"};
  if (!dib::SupportedBitCount(bits)) return DecodeFailure{"BMP: unsupported bits per pixel"};

  const std::int32_t stored_height = headers->height;
  // Negated in 64 bits, so a stored -2147483648 becomes 2147483648 instead of overflowing; a
  // negative width is taken as its magnitude.
  const std::int64_t width = headers->width < 0 ? -static_cast<std::int64_t>(headers->width) : headers->width;
  const std::int64_t height = stored_height < 0 ? -static_cast<std::int64_t>(stored_height) : stored_height;
  if (width == 0 || height == 0) return DecodeFailure{"BMP: zero width or height"};
  if (!PictureSizeAllowed(width, height, 3)) return DecodeFailure{"BMP: picture too large"};

  // A colour table follows the information header, whatever its length (a
  // header that claims fewer than 40 bytes still had its 40 read); the pixels
  // come after the table. Pixels without a table may begin at 54 whatever
  // length the header claims: some writers state a longer header than they write.
  ByteReader reader(bytes);
  reader.Seek(kHeadersEnd);
  dib::ColorTable table;
  if (bits <= 8) {
    // Computed in 64 bits because header_size can be near 2^32: a 124-byte header puts the table
    // at 138, and a 20-byte one still puts it at 54.
    const std::uint64_t table_offset =
        dib::kFileHeaderSize + std::max<std::uint64_t>(headers->header_size, dib::kInfoHeaderSize);
    if (table_offset > reader.Size() || !reader.Seek(static_cast<std::size_t>(table_offset)))
      return DecodeFailure{"BMP: information header runs past the end"};
    if (!dib::ReadColorTable(reader, bits, headers->colors_used, table))
      return DecodeFailure{"BMP: colour table cut short"};
  }
  // The pixels may not start before the end of the colour table, or before byte 54 when there is
  // no table.
  if (headers->pixel_offset < reader.Position()) return DecodeFailure{"BMP: pixel data overlaps the headers"};
  if (!reader.Seek(headers->pixel_offset)) return DecodeFailure{"BMP: pixel data offset past the end"};
  return DecodeBmpRows(reader.Rest(), static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                       stored_height < 0, bits, table);
}

DecodeResult DecodeBmpRows(ByteSpan data, std::size_t width, std::size_t rows, bool top_down, std::uint16_t bits,
                           const dib::ColorTable& table) {
  if (width == 0 || rows == 0) return DecodeFailure{"BMP: zero width or height"};
  // Checked again for callers that pass their own sizes.
  if (!PictureSizeAllowed(static_cast<std::int64_t>(width), static_cast<std::int64_t>(rows), 3))
    return DecodeFailure{"BMP: picture too large"};
  const std::size_t row_bytes = dib::RowBytes(width, bits);
  const std::size_t stride = dib::RowStride(width, bits);
  // The first test bounds rows so that (rows - 1) * stride cannot overflow. With stride 32 and row
  // bytes 30, three rows then need 2 * 32 + 30 = 94 bytes.
  if (rows > data.size() / stride + 1 || (rows - 1) * stride + row_bytes > data.size())
    return DecodeFailure{"BMP: pixel data cut short"};

  DecodedPicture picture;
  picture.format = PictureFormat::Bmp;
  picture.layout = PixelLayout::Rgb;
  picture.width = static_cast<std::int32_t>(width);
  picture.height = static_cast<std::int32_t>(rows);
  picture.rgb.resize(width * rows * 3);
  for (std::size_t k = 0; k < rows; ++k) {
    // Stored row k lands on picture row y, chosen by top_down; source rows step by the padded
    // stride.
    const std::size_t y = dib::PictureRow(k, rows, top_down);
    dib::RowToRgb(data.data() + k * stride, width, bits, table, picture.rgb.data() + y * width * 3);
  }
  return picture;
}

}  // namespace canvas
