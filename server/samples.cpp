/*
 * Reads a folder of sample pictures once into a list kept sorted by name, and answers lookups by
 * name from that list. Load walks the folder and skips three kinds of entry: names that fail
 * PlainName, files the reader returns nothing for, and bytes of no known picture kind. It passes
 * the rest to Add, which inserts each at its sorted place or replaces a sample of the same name.
 * Find relies on that order for its binary search.
 */
#include "server/samples.h"

#include <algorithm>
#include <system_error>

#include "canvas/formats/decode_picture.h"
#include "platform/files.h"

namespace server {
namespace {

// Well-formed UTF-8 (no overlong forms or surrogates), so that the name can
// go into the JSON list as it is.
bool IsUtf8(std::string_view s) {
  // The lead byte fixes the length and gives its payload bits. C0, C1 and F5 to FF never begin a
  // valid sequence, and 80 to BF alone are stray continuation bytes. For C3 A9, c becomes 3, then
  // 3 << 6 | 0x29 = 0xE9.
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 1;
    char32_t c = lead;
    if (lead >= 0xF0 && lead <= 0xF4)
      length = 4, c = lead & 0x07u;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3, c = lead & 0x0Fu;
    else if (lead >= 0xC2 && lead <= 0xDF)
      length = 2, c = lead & 0x1Fu;
    else if (lead >= 0x80)
      return false;
    if (i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      c = (c << 6) | (b & 0x3Fu);
    }
    // Overlong 3- and 4-byte forms, the surrogates D800 to DFFF and anything above 10FFFF are
    // refused. ED A0 80 decodes to D800 and fails here.
    if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

bool PlainName(std::string_view name) {
  // A leading dot also keeps out ".", ".." and hidden files. Controls, DEL and both kinds of slash
  // are refused byte by byte.
  if (name.empty() || name.front() == '.' || !IsUtf8(name)) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || c == '/' || c == '\\';
  });
}

}  // namespace

std::string PictureContentType(const std::vector<std::uint8_t>& bytes) {
  switch (canvas::IdentifyPictureFormat(bytes)) {
    case canvas::PictureFormat::Jpeg: return "image/jpeg";
    case canvas::PictureFormat::Bmp: return "image/bmp";
    case canvas::PictureFormat::Icon:
    case canvas::PictureFormat::Cursor: return "image/vnd.microsoft.icon";
    case canvas::PictureFormat::Gif: return "image/gif";
    case canvas::PictureFormat::Pcx8:
    case canvas::PictureFormat::Pcx1: return "image/vnd.zbrush.pcx";
    case canvas::PictureFormat::Png: return "image/png";
    case canvas::PictureFormat::Webp: return "image/webp";
    case canvas::PictureFormat::Heif: return "image/heif";
    case canvas::PictureFormat::Avif: return "image/avif";
    case canvas::PictureFormat::Unrecognised: break;
  }
  // Unrecognised gives the empty string, which Load takes as the sign to skip the file.
  return {};
}

std::optional<std::string> SampleShelf::Load(const std::filesystem::path& folder, std::size_t max_bytes,
                                             SampleShelf& out) {
  out = SampleShelf{};
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return "cannot read the samples folder \"" + platform::Utf8FromPath(folder) + "\": " + error.message();
  // Errors come through error_code rather than exceptions. A failed open gives a reason at once,
  // and a failure while stepping ends the walk and gives a reason too, with the samples read so
  // far left in out.
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string name = platform::Utf8FromPath(it->path().filename());
    if (!PlainName(name)) continue;
    std::optional<platform::Bytes> bytes = platform::ReadRegularFile(it->path(), max_bytes);
    if (!bytes) continue;
    std::string type = PictureContentType(*bytes);
    if (type.empty()) continue;
    out.Add(Sample{name, std::move(type), std::move(*bytes)});
  }
  if (error) return "cannot read the samples folder \"" + platform::Utf8FromPath(folder) + "\": " + error.message();
  return std::nullopt;
}

void SampleShelf::Add(Sample sample) {
  // Directory order is not sorted, so each sample goes in at its lower_bound by name. The same
  // name twice keeps the later sample.
  const auto at = std::lower_bound(samples_.begin(), samples_.end(), sample.name,
                                   [](const Sample& s, const std::string& name) { return s.name < name; });
  if (at != samples_.end() && at->name == sample.name)
    *at = std::move(sample);
  else
    samples_.insert(at, std::move(sample));
}

const Sample* SampleShelf::Find(std::string_view name) const {
  // The binary search uses a string_view key, so no string is built per lookup. A name not present
  // gives nullptr.
  const auto at = std::lower_bound(samples_.begin(), samples_.end(), name,
                                   [](const Sample& s, std::string_view n) { return s.name < n; });
  return at != samples_.end() && at->name == name ? &*at : nullptr;
}

}  // namespace server
