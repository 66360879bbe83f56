// Icon and cursor files: one entry is chosen from the directory, and its image
// (a bitmap with an AND mask, or a PNG) becomes the picture. A cursor's hot
// spot plays no part; cursors draw like icons.
#include <cstring>
#include <vector>

#include "canvas/formats/byte_reader.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/formats/dib.h"
#include "canvas/formats/png_reader.h"

namespace canvas {
namespace {

// After the directory's reserved word, type word and entry count.
constexpr std::size_t kEntrySize = 16;

// The entry preferred: 32 pixels wide with at least 16 colours.
constexpr std::uint8_t kPreferredWidth = 32;
constexpr std::uint8_t kPreferredMinColors = 16;

struct Entry {
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t color_count = 0;
  std::uint32_t image_size = 0;
  std::uint32_t image_offset = 0;
};

std::optional<Entry> ReadEntry(ByteReader& reader) {
  Entry entry;
  const auto width = reader.ReadU8();  // 0 stands for 256
  const auto height = reader.ReadU8();
  const auto color_count = reader.ReadU8();  // 0 for 256 colours or more
  const auto reserved = reader.ReadU8();
  const auto planes_or_hot_x = reader.ReadLe16();
  const auto bits_or_hot_y = reader.ReadLe16();
  const auto image_size = reader.ReadLe32();
  const auto image_offset = reader.ReadLe32();
  if (!width || !height || !color_count || !reserved || !planes_or_hot_x || !bits_or_hot_y || !image_size ||
      !image_offset)
    return std::nullopt;
  entry.width = *width;
  entry.height = *height;
  entry.color_count = *color_count;
  entry.image_size = *image_size;
  entry.image_offset = *image_offset;
  return entry;
}

// The first entry 32 pixels wide with 16 colours or more, else the last one.
std::optional<Entry> ChooseEntry(ByteReader& reader, std::uint16_t count) {
  std::optional<Entry> chosen;
  std::optional<Entry> last;
  for (std::uint16_t i = 0; i < count; ++i) {
    // An entry that is not wholly there: the directory claims more than the file holds.
    const auto entry_bytes = reader.ReadBytes(kEntrySize);
    if (!entry_bytes) return std::nullopt;
    ByteReader fields(*entry_bytes);
    last = ReadEntry(fields);
    if (!last) return std::nullopt;
    if (!chosen && last->width == kPreferredWidth && last->color_count >= kPreferredMinColors) chosen = last;
  }
  return chosen ? chosen : last;
}

// A PNG icon image at its own size; pixels less than half opaque are
// transparent in the mask, which has one bit.
DecodeResult DecodeIconPng(ByteSpan image, PictureFormat format) {
  constexpr std::uint8_t kMaskThreshold = 0x80;
  constexpr std::size_t kRgbaBytes = 4;
  PngReader png(image);
  if (!png.Opened()) return DecodeFailure{"ICO: PNG image header unreadable"};
  if (!PictureSizeAllowed(png.Width(), png.Height(), kRgbaBytes)) return DecodeFailure{"ICO: PNG image too large"};
  // Deflate expands a byte into at most 1032; rows take a filter byte and at
  // least one bit a pixel. A PNG too short for its claimed size is refused
  // before its pixels are allocated.
  constexpr std::uint64_t kMostDeflateExpansion = 1032;
  const std::uint64_t least_raw = std::uint64_t{png.Height()} * (1 + (std::uint64_t{png.Width()} + 7) / 8);
  if (image.size() * kMostDeflateExpansion < least_raw)
    return DecodeFailure{"ICO: PNG image data too short for its size"};
  const std::size_t count = std::size_t{png.Width()} * png.Height();
  std::vector<std::uint8_t> rgba(count * kRgbaBytes);
  if (!png.Read(PngReader::Pixels::Rgba, rgba.data())) return DecodeFailure{"ICO: PNG image data damaged or cut short"};

  DecodedPicture picture;
  picture.format = format;
  picture.layout = PixelLayout::RgbMasked;
  picture.width = static_cast<std::int32_t>(png.Width());
  picture.height = static_cast<std::int32_t>(png.Height());
  picture.mask.resize(count);
  // Pack RGBA down to RGB inside the same buffer: no second full-size copy.
  std::uint8_t* pixels = rgba.data();
  for (std::size_t i = 0; i < count; ++i) {
    picture.mask[i] = pixels[i * kRgbaBytes + 3] < kMaskThreshold ? 1 : 0;
    std::memmove(pixels + i * 3, pixels + i * kRgbaBytes, 3);
  }
  rgba.resize(count * 3);
  picture.rgb = std::move(rgba);
  return picture;
}

// A bitmap icon image: information header, colour table (8 bits and fewer),
// colour rows, then the 1-bit AND mask rows; both kinds of rows bottom-up and
// padded to 4 bytes.
DecodeResult DecodeIconBitmap(ByteSpan image, PictureFormat format) {
  ByteReader reader(image);
  const auto header_size = reader.ReadLe32();
  if (header_size && *header_size < dib::kInfoHeaderSize)
    return DecodeFailure{"ICO: image header shorter than 40 bytes"};
  const auto width = reader.ReadLeS32();
  const auto double_height = reader.ReadLeS32();  // colour rows and mask rows together
  const auto planes = reader.ReadLe16();
  const auto bits = reader.ReadLe16();
  const auto compression = reader.ReadLe32();
  const auto image_bytes = reader.ReadLe32();
  const auto x_resolution = reader.ReadLe32();
  const auto y_resolution = reader.ReadLe32();
  const auto colors_used = reader.ReadLe32();
  const auto colors_important = reader.ReadLe32();
  if (!header_size || !width || !double_height || !planes || !bits || !compression || !image_bytes || !x_resolution ||
      !y_resolution || !colors_used || !colors_important)
    return DecodeFailure{"ICO: image header cut short"};
  if (!reader.Seek(*header_size)) return DecodeFailure{"ICO: image header longer than the image"};
  if (*compression != dib::kUncompressed) return DecodeFailure{"ICO: compressed images are not supported"};
  if (!dib::SupportedBitCount(*bits)) return DecodeFailure{"ICO: unsupported bits per pixel"};

  const std::int64_t w = *width;
  const std::int64_t h = *double_height / 2;
  if (w <= 0 || h <= 0) return DecodeFailure{"ICO: image width or height not positive"};
  if (!PictureSizeAllowed(w, h, 4)) return DecodeFailure{"ICO: image too large"};  // colour and mask

  dib::ColorTable table;
  if (*bits <= 8 && !dib::ReadColorTable(reader, *bits, *colors_used, table))
    return DecodeFailure{"ICO: colour table cut short"};

  const auto cols = static_cast<std::size_t>(w);
  const auto rows = static_cast<std::size_t>(h);
  const std::size_t color_stride = dib::RowStride(cols, *bits);
  const std::size_t mask_stride = dib::RowStride(cols, 1);
  // Both below 2^16 x 2^18 bytes: no overflow in 64 bits.
  const auto color_rows = reader.ReadBytes(color_stride * rows);
  if (!color_rows) return DecodeFailure{"ICO: colour rows cut short"};
  const auto mask_rows = reader.ReadBytes(mask_stride * rows);
  if (!mask_rows) return DecodeFailure{"ICO: mask rows cut short"};

  DecodedPicture picture;
  picture.format = format;
  picture.layout = PixelLayout::RgbMasked;
  picture.width = static_cast<std::int32_t>(w);
  picture.height = static_cast<std::int32_t>(h);
  picture.rgb.resize(cols * rows * 3);
  picture.mask.resize(cols * rows);
  for (std::size_t k = 0; k < rows; ++k) {
    const std::size_t y = dib::PictureRow(k, rows, false);
    dib::RowToRgb(color_rows->data() + k * color_stride, cols, *bits, table, picture.rgb.data() + y * cols * 3);
    const std::uint8_t* mask = mask_rows->data() + k * mask_stride;
    for (std::size_t x = 0; x < cols; ++x) picture.mask[y * cols + x] = (mask[x / 8] >> (7 - x % 8)) & 1u;
  }
  return picture;
}

}  // namespace

DecodeResult DecodeIcon(ByteSpan bytes, PictureFormat format) {
  if (format != PictureFormat::Icon && format != PictureFormat::Cursor)
    return DecodeFailure{"ICO: asked for neither an icon nor a cursor"};
  ByteReader reader(bytes);
  const auto reserved = reader.ReadLe16();
  const auto type = reader.ReadLe16();
  const auto count = reader.ReadLe16();
  if (!reserved || !type || !count || *count == 0) return DecodeFailure{"ICO: directory header cut short or empty"};

  const std::optional<Entry> entry = ChooseEntry(reader, *count);
  if (!entry) return DecodeFailure{"ICO: directory cut short"};
  const auto image = reader.SubReader(entry->image_offset, entry->image_size);
  if (!image) return DecodeFailure{"ICO: image lies outside the file"};
  if (PngReader::HasSignature(image->Data())) return DecodeIconPng(image->Data(), format);
  return DecodeIconBitmap(image->Data(), format);
}

}  // namespace canvas
