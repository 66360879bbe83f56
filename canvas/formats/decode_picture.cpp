#include "canvas/formats/decode_picture.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace canvas {
namespace {

// At least this many bytes are looked at, whatever the format.
constexpr std::size_t kSniffSize = 6;
// The containers' headers: RIFF's size and form, ISO media's first box with its main brand.
constexpr std::size_t kContainerSniffSize = 12;

struct Kind {
  PictureFormat format;
  const char* name;
  // The bytes `matches` needs; a shorter file is not of this kind.
  std::size_t sniff_size;
  // Looks at the first bytes only, at least sniff_size and at most kIdentifyBytes of them.
  bool (*matches)(ByteSpan head);
  DecodeResult (*decode)(ByteSpan bytes);
};

unsigned Word(ByteSpan b, std::size_t offset) { return static_cast<unsigned>(b[offset] | (b[offset + 1] << 8)); }

bool TagAt(ByteSpan b, std::size_t offset, const char (&tag)[5]) {
  return offset + 4 <= b.size() && std::memcmp(b.data() + offset, tag, 4) == 0;
}

// The brands an ISO media file names in its first box (ftyp): the main one at
// offset 8, the compatible ones from offset 16 to the box's end, as far as
// the head holds them.
template <typename Test>
bool AnyBrand(ByteSpan b, Test test) {
  if (!TagAt(b, 4, "ftyp")) return false;
  if (test(b.subspan(8, 4))) return true;
  const std::size_t box = (std::size_t{b[0]} << 24) | (std::size_t{b[1]} << 16) | (std::size_t{b[2]} << 8) | b[3];
  for (std::size_t at = 16; at + 4 <= box && at + 4 <= b.size(); at += 4)
    if (test(b.subspan(at, 4))) return true;
  return false;
}

bool IsBrand(ByteSpan brand, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (std::memcmp(brand.data(), name, 4) == 0) return true;
  return false;
}

bool IsAvifBrand(ByteSpan brand) { return IsBrand(brand, {"avif", "avis"}); }
// HEVC-coded HEIF, and the plain image brands that say only "HEIF".
bool IsHeifBrand(ByteSpan brand) {
  return IsBrand(brand, {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1", "mif2"});
}

// Tried in order; the first kind whose test matches decodes the bytes.
constexpr Kind kKinds[] = {
    {PictureFormat::Bmp, "Bmp", kSniffSize, [](ByteSpan b) { return b[0] == 0x42 && b[1] == 0x4D; }, DecodeBmp},
    {PictureFormat::Jpeg, "Jpeg", kSniffSize, [](ByteSpan b) { return b[0] == 0xFF && b[1] == 0xD8; },
     [](ByteSpan b) { return DecodeJpeg(b); }},
    {PictureFormat::Icon, "Icon", kSniffSize,
     [](ByteSpan b) { return Word(b, 0) == 0 && Word(b, 2) == 1 && Word(b, 4) >= 1; },
     [](ByteSpan b) { return DecodeIcon(b, PictureFormat::Icon); }},
    {PictureFormat::Cursor, "Cursor", kSniffSize,
     [](ByteSpan b) { return Word(b, 0) == 0 && Word(b, 2) == 2 && Word(b, 4) >= 1; },
     [](ByteSpan b) { return DecodeIcon(b, PictureFormat::Cursor); }},
    {PictureFormat::Gif, "Gif", kSniffSize,
     [](ByteSpan b) {
       return b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') && b[5] == 'a';
     },
     DecodeGif},
    {PictureFormat::Pcx8, "Pcx8", kSniffSize,
     [](ByteSpan b) { return b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8; },
     [](ByteSpan b) { return DecodePcx(b, PictureFormat::Pcx8); }},
    {PictureFormat::Pcx1, "Pcx1", kSniffSize,
     [](ByteSpan b) { return b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1; },
     [](ByteSpan b) { return DecodePcx(b, PictureFormat::Pcx1); }},
    // The first six of the eight signature bytes; the decoder checks them all.
    {PictureFormat::Png, "Png", kSniffSize,
     [](ByteSpan b) {
       return b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' && b[4] == 0x0D && b[5] == 0x0A;
     },
     [](ByteSpan b) { return DecodePng(b); }},
    {PictureFormat::Webp, "Webp", kContainerSniffSize,
     [](ByteSpan b) { return TagAt(b, 0, "RIFF") && TagAt(b, 8, "WEBP"); }, [](ByteSpan b) { return DecodeWebp(b); }},
    // An AVIF file names HEIF's plain brands too, so AVIF is asked first.
    {PictureFormat::Avif, "Avif", kContainerSniffSize, [](ByteSpan b) { return AnyBrand(b, IsAvifBrand); },
     [](ByteSpan b) { return DecodeHeif(b, PictureFormat::Avif); }},
    {PictureFormat::Heif, "Heif", kContainerSniffSize, [](ByteSpan b) { return AnyBrand(b, IsHeifBrand); },
     [](ByteSpan b) { return DecodeHeif(b, PictureFormat::Heif); }},
};

const Kind* KindOf(ByteSpan bytes) {
  const ByteSpan head = bytes.first(std::min(bytes.size(), kIdentifyBytes));
  for (const Kind& kind : kKinds)
    if (head.size() >= kind.sniff_size && kind.matches(head)) return &kind;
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

DecodeResult DecodePictureToDraw(ByteSpan bytes, std::int32_t min_width, std::int32_t min_height) {
  if (IdentifyPictureFormat(bytes) == PictureFormat::Webp) return DecodeWebp(bytes, min_width, min_height);
  return DecodePicture(bytes);
}

}  // namespace canvas
