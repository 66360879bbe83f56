#include "canvas/formats/byte_reader.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/formats/dib.h"

namespace canvas {
namespace {

struct Headers {
  std::uint32_t pixel_offset = 0;
  std::uint32_t info_size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colors_used = 0;
};

// The fields in file order; those not used are passed over by name. Longer
// information headers (108 and 124 bytes, OS/2's 64) begin with the same fields.
std::optional<Headers> ReadHeaders(ByteReader& reader) {
  const auto signature = reader.ReadLe16();
  const auto file_size = reader.ReadLe32();
  const auto reserved = reader.ReadLe32();
  const auto pixel_offset = reader.ReadLe32();
  const auto info_size = reader.ReadLe32();
  const auto width = reader.ReadLeS32();
  const auto height = reader.ReadLeS32();
  const auto planes = reader.ReadLe16();
  const auto bits = reader.ReadLe16();
  const auto compression = reader.ReadLe32();
  const auto image_size = reader.ReadLe32();
  const auto x_resolution = reader.ReadLe32();
  const auto y_resolution = reader.ReadLe32();
  const auto colors_used = reader.ReadLe32();
  const auto colors_important = reader.ReadLe32();
  if (!signature || !file_size || !reserved || !pixel_offset || !info_size || !width || !height || !planes || !bits ||
      !compression || !image_size || !x_resolution || !y_resolution || !colors_used || !colors_important)
    return std::nullopt;
  return Headers{*pixel_offset, *info_size, *width, *height, *bits, *compression, *colors_used};
}

}  // namespace

DecodeResult DecodeBmp(ByteSpan bytes) {
  ByteReader reader(bytes);
  const std::optional<Headers> headers = ReadHeaders(reader);
  if (!headers) return DecodeFailure{"BMP: headers cut short"};
  const std::uint16_t bits = headers->bits;
  if (headers->compression != dib::kUncompressed) return DecodeFailure{"BMP: compressed pixels are not supported"};
  if (!dib::SupportedBitCount(bits)) return DecodeFailure{"BMP: unsupported bits per pixel"};

  const std::int32_t stored_height = headers->height;
  const std::int64_t width = headers->width < 0 ? -static_cast<std::int64_t>(headers->width) : headers->width;
  const std::int64_t height = stored_height < 0 ? -static_cast<std::int64_t>(stored_height) : stored_height;
  if (width == 0 || height == 0) return DecodeFailure{"BMP: zero width or height"};
  if (!PictureSizeAllowed(width, height, 3)) return DecodeFailure{"BMP: picture too large"};

  // The headers the decoder reads end at byte 54. A colour table follows the
  // information header, whatever its length (a header that claims fewer than
  // 40 bytes still had its 40 read); the pixels come after the table. Pixels
  // without a table may begin at 54 whatever length the header claims: some
  // writers state a longer header than they write.
  dib::ColorTable table;
  if (bits <= 8) {
    const std::uint64_t table_offset =
        dib::kFileHeaderSize + std::max<std::uint64_t>(headers->info_size, dib::kInfoHeaderSize);
    if (table_offset > reader.Size() || !reader.Seek(static_cast<std::size_t>(table_offset)))
      return DecodeFailure{"BMP: information header runs past the end"};
    if (!dib::ReadColorTable(reader, bits, headers->colors_used, table))
      return DecodeFailure{"BMP: colour table cut short"};
  }
  if (headers->pixel_offset < reader.Position()) return DecodeFailure{"BMP: pixel data overlaps the headers"};
  if (!reader.Seek(headers->pixel_offset)) return DecodeFailure{"BMP: pixel data offset past the end"};

  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  const std::size_t row_bytes = dib::RowBytes(w, bits);
  const std::size_t stride = dib::RowStride(w, bits);
  // The last row needs only its pixel bytes, not its padding.
  if (h > reader.Remaining() / stride + 1 || (h - 1) * stride + row_bytes > reader.Remaining())
    return DecodeFailure{"BMP: pixel data cut short"};

  DecodedPicture picture;
  picture.format = PictureFormat::Bmp;
  picture.layout = PixelLayout::Rgb;
  picture.width = static_cast<std::int32_t>(width);
  picture.height = static_cast<std::int32_t>(height);
  picture.rgb.resize(w * h * 3);
  const ByteSpan data = reader.Rest();
  for (std::size_t k = 0; k < h; ++k) {
    const std::size_t y = dib::PictureRow(k, h, stored_height < 0);
    dib::RowToRgb(data.data() + k * stride, w, bits, table, picture.rgb.data() + y * w * 3);
  }
  return picture;
}

}  // namespace canvas
