#include "canvas/formats/decode_picture.h"

namespace canvas {
namespace {

// At least this many bytes are looked at, whatever the format.
constexpr std::size_t kSniffSize = 6;

struct Kind {
  PictureFormat format;
  const char* name;
  // Looks at the first kSniffSize bytes only.
  bool (*matches)(ByteSpan head);
  DecodeResult (*decode)(ByteSpan bytes);
};

unsigned Word(ByteSpan b, std::size_t offset) { return static_cast<unsigned>(b[offset] | (b[offset + 1] << 8)); }

// Tried in order; the first kind whose test matches decodes the bytes.
constexpr Kind kKinds[] = {
    {PictureFormat::Bmp, "Bmp", [](ByteSpan b) { return b[0] == 0x42 && b[1] == 0x4D; }, DecodeBmp},
    {PictureFormat::Jpeg, "Jpeg", [](ByteSpan b) { return b[0] == 0xFF && b[1] == 0xD8; }, DecodeJpeg},
    {PictureFormat::Icon, "Icon", [](ByteSpan b) { return Word(b, 0) == 0 && Word(b, 2) == 1 && Word(b, 4) >= 1; },
     [](ByteSpan b) { return DecodeIcon(b, PictureFormat::Icon); }},
    {PictureFormat::Cursor, "Cursor", [](ByteSpan b) { return Word(b, 0) == 0 && Word(b, 2) == 2 && Word(b, 4) >= 1; },
     [](ByteSpan b) { return DecodeIcon(b, PictureFormat::Cursor); }},
    {PictureFormat::Gif, "Gif",
     [](ByteSpan b) {
       return b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') && b[5] == 'a';
     },
     DecodeGif},
    {PictureFormat::Pcx8, "Pcx8", [](ByteSpan b) { return b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8; },
     [](ByteSpan b) { return DecodePcx(b, PictureFormat::Pcx8); }},
    {PictureFormat::Pcx1, "Pcx1", [](ByteSpan b) { return b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1; },
     [](ByteSpan b) { return DecodePcx(b, PictureFormat::Pcx1); }},
    // The first six of the eight signature bytes; the decoder checks them all.
    {PictureFormat::Png, "Png",
     [](ByteSpan b) {
       return b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' && b[4] == 0x0D && b[5] == 0x0A;
     },
     DecodePng},
};

const Kind* KindOf(ByteSpan bytes) {
  if (bytes.size() < kSniffSize) return nullptr;
  for (const Kind& kind : kKinds)
    if (kind.matches(bytes)) return &kind;
  return nullptr;
}

}  // namespace

const char* PictureFormatName(PictureFormat format) {
  for (const Kind& kind : kKinds)
    if (kind.format == format) return kind.name;
  return "Unrecognised";
}

PictureFormat IdentifyPictureFormat(ByteSpan bytes) {
  const Kind* kind = KindOf(bytes);
  return kind ? kind->format : PictureFormat::Unrecognised;
}

DecodeResult DecodePicture(ByteSpan bytes) {
  if (bytes.empty()) return DecodeFailure{"no data"};
  const Kind* kind = KindOf(bytes);
  if (!kind) return DecodeFailure{"not a picture of a known kind"};
  return kind->decode(bytes);
}

}  // namespace canvas
