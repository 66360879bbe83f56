// GIF: the first image of the file, placed at the top-left corner of a picture
// of the logical screen's size; the screen around it shows the background.
// Later images and transparency are ignored.
#include <algorithm>
#include <vector>

#include "canvas/formats/byte_reader.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/formats/lzw_decoder.h"

namespace canvas {
namespace {

constexpr std::size_t kSignatureSize = 6;  // "GIF87a" or "GIF89a"
constexpr std::size_t kHeaderSize = 13;    // signature and logical screen descriptor
constexpr std::size_t kMinFileSize = 14;

constexpr std::uint8_t kColorTableFlag = 0x80;
constexpr std::uint8_t kInterlaceFlag = 0x40;
constexpr std::uint8_t kColorTableSizeBits = 0x07;

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kPlainTextLabel = 0x01;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kCommentLabel = 0xFE;
constexpr std::uint8_t kApplicationLabel = 0xFF;
// Bytes after the label that come before any sub-blocks.
constexpr std::size_t kPlainTextHeaderSize = 13;
constexpr std::size_t kApplicationHeaderSize = 12;
// Size byte, four data bytes and the terminator, passed over whatever they say.
constexpr std::size_t kGraphicControlSize = 6;

struct ColorTable {
  std::array<Rgb, 256> colors{};  // entries past the table's size stay black
  bool present = false;
};

std::size_t ColorTableBytes(std::uint8_t flags) { return (std::size_t{2} << (flags & kColorTableSizeBits)) * 3; }

bool ReadColorTable(ByteReader& reader, std::uint8_t flags, ColorTable& table) {
  const auto bytes = reader.ReadBytes(ColorTableBytes(flags));
  if (!bytes) return false;
  for (std::size_t i = 0; i * 3 < bytes->size(); ++i)
    table.colors[i] = Rgb{(*bytes)[i * 3], (*bytes)[i * 3 + 1], (*bytes)[i * 3 + 2]};
  table.present = true;
  return true;
}

// Passes over data sub-blocks up to the zero-length one.
bool SkipSubBlocks(ByteReader& reader) {
  for (;;) {
    const auto length = reader.ReadU8();
    if (!length) return false;
    if (*length == 0) return true;
    if (!reader.Skip(*length)) return false;
  }
}

// Nothing when the extension was passed over, else why it could not be.
const char* SkipExtension(ByteReader& reader) {
  constexpr const char* kCutShort = "GIF: extension cut short";
  const auto label = reader.ReadU8();
  if (!label) return kCutShort;
  bool whole = false;
  switch (*label) {
    case kPlainTextLabel: whole = reader.Skip(kPlainTextHeaderSize) && SkipSubBlocks(reader); break;
    case kGraphicControlLabel: whole = reader.Skip(kGraphicControlSize); break;
    case kCommentLabel: whole = SkipSubBlocks(reader); break;
    case kApplicationLabel: whole = reader.Skip(kApplicationHeaderSize) && SkipSubBlocks(reader); break;
    default: return "GIF: unknown extension";
  }
  return whole ? nullptr : kCutShort;
}

// The image data's sub-blocks joined up. Data that stops short simply ends
// the codes there: the rows decoded so far are kept.
std::vector<std::uint8_t> JoinSubBlocks(ByteReader& reader) {
  std::vector<std::uint8_t> joined;
  joined.reserve(reader.Remaining());  // never more than the file holds
  for (;;) {
    const auto length = reader.ReadU8();
    if (!length || *length == 0) break;
    const std::size_t present = std::min<std::size_t>(*length, reader.Remaining());
    const auto bytes = *reader.ReadBytes(present);
    joined.insert(joined.end(), bytes.begin(), bytes.end());
    if (present < *length) break;
  }
  return joined;
}

// The screen row that the k-th stored row of an interlaced image belongs to:
// every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
std::size_t InterlacedRow(std::size_t k, std::size_t height) {
  constexpr std::size_t kStart[] = {0, 4, 2, 1};
  constexpr std::size_t kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const std::size_t rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (k < rows) return kStart[pass] + k * kStep[pass];
    k -= rows;
  }
  return height;  // past the last row
}

// The picture has one palette, the first image's; the uncovered screen shows
// `color`, so it takes an index of that colour, the nearest one if none is exact.
std::uint8_t IndexShowing(const std::array<Rgb, 256>& palette, Rgb color, std::uint8_t preferred) {
  if (palette[preferred] == color) return preferred;
  std::size_t best = 0;
  int best_distance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = palette[i].r - color.r, dg = palette[i].g - color.g, db = palette[i].b - color.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

struct Screen {
  std::size_t width = 0;
  std::size_t height = 0;
  ColorTable global;
  std::uint8_t background_index = 0;
};

DecodeResult DecodeFirstImage(ByteReader& reader, const Screen& screen) {
  const auto left = reader.ReadLe16();
  const auto top = reader.ReadLe16();
  const auto width = reader.ReadLe16();
  const auto height = reader.ReadLe16();
  const auto flags = reader.ReadU8();
  if (!left || !top || !width || !height || !flags) return DecodeFailure{"GIF: image descriptor cut short"};

  ColorTable local;
  if ((*flags & kColorTableFlag) && !ReadColorTable(reader, *flags, local))
    return DecodeFailure{"GIF: local colour table cut short"};
  const auto code_size = reader.ReadU8();
  if (!code_size) return DecodeFailure{"GIF: image data missing"};
  const std::vector<std::uint8_t> codes = JoinSubBlocks(reader);
  auto lzw = LzwDecoder::Create(*code_size, codes);
  if (!lzw) return DecodeFailure{"GIF: LZW code size out of range"};

  DecodedPicture picture;
  picture.format = PictureFormat::Gif;
  picture.layout = PixelLayout::Indexed;
  picture.width = static_cast<std::int32_t>(screen.width);
  picture.height = static_cast<std::int32_t>(screen.height);
  picture.palette = local.present ? local.colors : screen.global.colors;
  // Uncovered pixels show the global background colour, black without a global table.
  const Rgb backdrop = screen.global.present ? screen.global.colors[screen.background_index] : Rgb{};
  const std::uint8_t backdrop_index = IndexShowing(picture.palette, backdrop, screen.background_index);

  // The image goes to the top-left corner whatever its stated position,
  // cropped to the screen. Only the rows that came are held, as wide as the
  // image shows: the rest of the screen is the backdrop, however large the
  // screen the file claims.
  const std::size_t image_width = *width;
  const std::size_t image_height = *height;
  const bool interlaced = (*flags & kInterlaceFlag) != 0;
  const std::size_t held_width = std::min(image_width, screen.width);
  std::size_t held_height = 0;
  std::vector<std::uint8_t> row(image_width);
  for (std::size_t k = 0; k < image_height; ++k) {
    const std::size_t y = interlaced ? InterlacedRow(k, image_height) : k;
    // Rows stored in order below the screen are never shown: stop reading.
    if (!interlaced && y >= screen.height) break;
    std::uint8_t* screen_row = nullptr;
    if (y < screen.height) {
      if (y >= held_height) {
        held_height = y + 1;
        picture.indices.resize(held_height * held_width, backdrop_index);
      }
      screen_row = picture.indices.data() + y * held_width;
    }
    // A row no wider than the screen is decoded in place; others go through `row`.
    const bool in_place = screen_row && image_width == held_width;
    const std::size_t got = lzw->Read(in_place ? std::span(screen_row, image_width) : std::span(row));
    if (screen_row && !in_place) std::copy_n(row.begin(), std::min(got, held_width), screen_row);
    if (got < image_width) break;  // codes ended early or went bad: keep what came
  }
  if (held_width < screen.width || held_height < screen.height)
    picture.held_part = HeldPart{static_cast<std::int32_t>(held_width), static_cast<std::int32_t>(held_height),
                                 picture.palette[backdrop_index]};
  return picture;
}

}  // namespace

DecodeResult DecodeGif(ByteSpan bytes) {
  if (bytes.size() < kMinFileSize) return DecodeFailure{"GIF: file too short"};
  ByteReader reader(bytes);
  Screen screen;
  reader.Skip(kSignatureSize);
  const auto width = reader.ReadLe16();
  const auto height = reader.ReadLe16();
  const auto flags = reader.ReadU8();
  const auto background_index = reader.ReadU8();
  const auto aspect_ratio = reader.ReadU8();
  if (!width || !height || !flags || !background_index || !aspect_ratio)
    return DecodeFailure{"GIF: screen descriptor cut short"};
  if (*width == 0 || *height == 0) return DecodeFailure{"GIF: screen of zero width or height"};
  if (!PictureSizeAllowed(*width, *height, 1)) return DecodeFailure{"GIF: screen too large"};
  screen.width = *width;
  screen.height = *height;
  screen.background_index = *background_index;

  if (*flags & kColorTableFlag) {
    // The table must leave at least one byte after it.
    if (kHeaderSize + ColorTableBytes(*flags) >= bytes.size() || !ReadColorTable(reader, *flags, screen.global))
      return DecodeFailure{"GIF: global colour table cut short"};
  }

  for (;;) {
    const auto block = reader.ReadU8();
    if (!block) return DecodeFailure{"GIF: no image before the end of the data"};
    if (*block == kImageSeparator) return DecodeFirstImage(reader, screen);
    // The trailer, a stray zero or anything unknown before an image: nothing to show.
    if (*block == kTrailer) return DecodeFailure{"GIF: trailer before any image"};
    if (*block != kExtensionIntroducer) return DecodeFailure{"GIF: unknown block before the first image"};
    if (const char* reason = SkipExtension(reader)) return DecodeFailure{reason};
  }
}

}  // namespace canvas
