// PNG pictures of every bit depth and colour type, interlaced or not. The
// signature and the header chunk are read here, through the byte reader, so
// that a bad or oversized header is refused with its reason before libpng
// takes any memory; libpng then decodes the rows (see png_reader.h).
// Transparency is kept as alpha, for the canvas to blend with what is below,
// unless the caller names a background to lay it over.
#include <algorithm>
#include <cstring>
#include <utility>

#include "canvas/formats/byte_reader.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/formats/png_reader.h"
#include "canvas/formats/rgba_pixels.h"

namespace canvas {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint32_t kHeaderLength = 13;
constexpr std::uint8_t kHeaderType[] = {'I', 'H', 'D', 'R'};
constexpr std::int64_t kRgbaBytes = 4;
constexpr std::uint8_t kOpaque = 255;

// The colour types and the bit depths each allows.
enum ColorType : std::uint8_t { Grey = 0, Truecolor = 2, Indexed = 3, GreyAlpha = 4, TruecolorAlpha = 6 };

bool DepthAllowed(std::uint8_t color_type, std::uint8_t depth) {
  switch (color_type) {
    case Grey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case Indexed: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case Truecolor:
    case GreyAlpha:
    case TruecolorAlpha: return depth == 8 || depth == 16;
    default: return false;
  }
}

struct Header {
  std::uint32_t width = 0, height = 0;
  std::uint8_t depth = 0, color_type = 0, compression = 0, filter = 0, interlace = 0;
  bool records_color_space = false;  // gAMA, sRGB or iCCP before the image data
};

bool TypeIs(std::span<const std::uint8_t> type, const char* name) { return std::memcmp(type.data(), name, 4) == 0; }

// Whether a chunk before the image data says how the samples map to
// colours. A walk that runs out of data stops; libpng reports the damage.
bool RecordsColorSpace(ByteReader reader) {
  for (;;) {
    const auto length = reader.ReadBe32();
    const auto type = reader.ReadBytes(4);
    if (!length || !type || TypeIs(*type, "IDAT") || TypeIs(*type, "IEND")) return false;
    if (TypeIs(*type, "gAMA") || TypeIs(*type, "sRGB") || TypeIs(*type, "iCCP")) return true;
    if (*length > reader.Remaining() || !reader.Skip(std::size_t{*length} + 4)) return false;  // data and CRC
  }
}

// The header's fields, one by one, or the reason they are unusable.
const char* ReadHeader(ByteSpan bytes, Header& header) {
  ByteReader reader(bytes);
  const auto signature = reader.ReadBytes(sizeof kSignature);
  if (!signature || std::memcmp(signature->data(), kSignature, sizeof kSignature) != 0) return "PNG: no signature";
  const auto length = reader.ReadBe32();
  const auto type = reader.ReadBytes(sizeof kHeaderType);
  if (!length || !type) return "PNG: header chunk cut short";
  if (std::memcmp(type->data(), kHeaderType, sizeof kHeaderType) != 0) return "PNG: first chunk is not the header";
  if (*length != kHeaderLength) return "PNG: header chunk of the wrong length";
  const auto width = reader.ReadBe32();
  const auto height = reader.ReadBe32();
  const auto depth = reader.ReadU8();
  const auto color_type = reader.ReadU8();
  const auto compression = reader.ReadU8();
  const auto filter = reader.ReadU8();
  const auto interlace = reader.ReadU8();
  if (!interlace || !reader.Skip(4)) return "PNG: header chunk cut short";  // the fields, then the CRC
  header = Header{*width, *height, *depth, *color_type, *compression, *filter, *interlace};
  if (header.width == 0 || header.height == 0) return "PNG: zero width or height";
  if (!PictureSizeAllowed(header.width, header.height, kRgbaBytes)) return "PNG: picture too large";
  if (!DepthAllowed(header.color_type, header.depth)) return "PNG: bit depth not allowed for the colour type";
  if (header.compression != 0 || header.filter != 0) return "PNG: unknown compression or filter method";
  if (header.interlace > 1) return "PNG: unknown interlace method";
  header.records_color_space = RecordsColorSpace(reader);
  return nullptr;
}

// A 16-bit sample scaled to 8 bits, rounded.
std::uint8_t Narrow(std::uint32_t sample) { return static_cast<std::uint8_t>((sample * 255 + 32767) / 65535); }

DecodeResult DecodeSixteenBits(PngReader& png, DecodedPicture picture, std::size_t count) {
  const bool alpha = png.HasAlpha();
  const std::size_t channels = alpha ? 4 : 3;
  std::vector<std::uint16_t> samples(count * channels);
  if (!png.ReadLinear(alpha ? PngReader::Pixels::Rgba : PngReader::Pixels::Rgb, samples.data()))
    return DecodeFailure{"PNG: image data damaged or cut short"};
  picture.rgb.resize(count * 3);
  if (alpha) picture.alpha.resize(count);
  bool all_opaque = true;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t* s = samples.data() + i * channels;
    const std::uint32_t a = alpha ? s[3] : 65535;
    for (std::size_t c = 0; c < 3; ++c) {
      // libpng premultiplied the colour by alpha; undone here, rounded.
      const std::uint32_t straight = a == 0 ? 0 : std::min<std::uint32_t>(65535, (s[c] * 65535u + a / 2) / a);
      picture.rgb[i * 3 + c] = Narrow(straight);
    }
    if (alpha) {
      picture.alpha[i] = Narrow(a);
      all_opaque = all_opaque && picture.alpha[i] == kOpaque;
    }
  }
  KeepAlphaIfUsed(picture, !alpha || all_opaque);
  return picture;
}

}  // namespace

DecodeResult DecodePng(ByteSpan bytes, const DecodeOptions& options, DecodeFacts* facts) {
  Header header;
  if (const char* reason = ReadHeader(bytes, header)) return DecodeFailure{reason};
  PngReader png(bytes);
  if (!png.Opened()) return DecodeFailure{"PNG: damaged or cut short before the image data"};
  if (facts) {
    facts->header_read = true;
    facts->bit_depth = header.depth;
  }

  DecodedPicture picture;
  picture.format = PictureFormat::Png;
  picture.width = static_cast<std::int32_t>(header.width);
  picture.height = static_cast<std::int32_t>(header.height);
  const std::size_t count = std::size_t{header.width} * header.height;
  // libpng takes 16-bit samples as linear light and would brighten them on
  // the way to 8 bits; without a recorded colour space they are the same
  // kind of values as 8-bit ones and are only scaled.
  if (header.depth == 16 && !header.records_color_space) return DecodeSixteenBits(png, std::move(picture), count);
  if (!png.HasAlpha() || options.png_background) {
    picture.layout = PixelLayout::Rgb;
    picture.rgb.resize(count * 3);
    if (!png.Read(PngReader::Pixels::Rgb, picture.rgb.data(), options.png_background.value_or(Rgb{255, 255, 255})))
      return DecodeFailure{"PNG: image data damaged or cut short"};
    return picture;
  }

  std::vector<std::uint8_t> rgba(count * kRgbaBytes);
  if (!png.Read(PngReader::Pixels::Rgba, rgba.data())) return DecodeFailure{"PNG: image data damaged or cut short"};
  TakeRgba(picture, std::move(rgba));
  return picture;
}

}  // namespace canvas
