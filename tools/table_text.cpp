/*
 * Turns the bytes of a batch table into UTF-8 text. DecodeTableText picks the encoding from the
 * chosen one, from a byte-order mark, or from a UTF-8 validity test. It then passes UTF-8 through
 * as it is, converts GBK through the platform, or rebuilds UTF-16 code units as UTF-8 here. The
 * name helpers map --encoding names to the enum and back.
 */
#include "tools/table_text.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/gbk.h"

namespace cli {
namespace {

constexpr std::array<std::uint8_t, 3> kUtf8Mark = {0xEF, 0xBB, 0xBF};
constexpr std::array<std::uint8_t, 2> kUtf16LeMark = {0xFF, 0xFE};
constexpr std::array<std::uint8_t, 2> kUtf16BeMark = {0xFE, 0xFF};

// Input shorter than the mark matches nothing, so empty bytes match no mark.
template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& mark) {
  return bytes.size() >= N && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// Encodes one code point in one to four bytes, chosen by its range: U+4E2D becomes E4 B8 AD.
void AppendUtf8(char32_t c, std::string& out) {
  const auto put = [&](unsigned value) { out += static_cast<char>(value); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

std::optional<std::string> Utf8FromUtf16(std::span<const std::uint8_t> bytes, bool big_endian, std::string& out) {
  if (bytes.size() % 2 != 0)
    return "not UTF-16: " + std::to_string(bytes.size()) + " bytes after the byte-order mark, an odd count";
  out.clear();
  // Each two-byte unit becomes at most three UTF-8 bytes, and a surrogate pair's four bytes fit
  // within the six reserved for its two units.
  out.reserve(bytes.size() * 3 / 2);
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t i) -> char32_t {
    const std::uint8_t first = bytes[2 * i];
    const std::uint8_t second = bytes[2 * i + 1];
    return big_endian ? char32_t{first} << 8 | second : char32_t{second} << 8 | first;
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unit(i);
    // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
    // 0xF400 + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00), out);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(kReplacement, out);
    } else {
      AppendUtf8(u, out);
    }
  }
  return std::nullopt;
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// Lowercases byte by byte, so "UTF-8" and "Utf8" both match; an unknown name gives no encoding.
std::optional<TableEncoding> TableEncodingNamed(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "utf-8" || lower == "utf8") return TableEncoding::Utf8;
  if (lower == "gbk" || lower == "cp936") return TableEncoding::Gbk;
  if (lower == "utf-16" || lower == "utf16") return TableEncoding::Utf16;
  return std::nullopt;
}

const char* TableEncodingName(TableEncoding encoding) {
  switch (encoding) {
    case TableEncoding::Utf8: return "UTF-8";
    case TableEncoding::Gbk: return "GBK";
    case TableEncoding::Utf16: return "UTF-16";
  }
  // Reached only by a value outside the three listed.
  return "";
}

// Walks one sequence at a time; empty input counts as valid.
bool IsValidUtf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, c = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // A sequence cut off by the end of the bytes fails; since at is less than the size, the
    // subtraction cannot wrap.
    if (length > bytes.size() - at) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((byte(at + i) & 0xC0) != 0x80) return false;
      c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF (F4 90 80 80
    // gives 0x110000) and surrogates (ED A0 80 gives 0xD800).
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

std::optional<std::string> DecodeTableText(std::span<const std::uint8_t> bytes, std::optional<TableEncoding> chosen,
                                           TableText& out) {
  out = TableText{};
  // The marks are checked even when an encoding is chosen, so a chosen UTF-8 still drops its mark
  // and a chosen UTF-16 follows the mark's byte order.
  const bool utf8_mark = StartsWith(bytes, kUtf8Mark);
  const bool le_mark = StartsWith(bytes, kUtf16LeMark);
  const bool be_mark = StartsWith(bytes, kUtf16BeMark);
  TableEncoding encoding;
  if (chosen) {
    encoding = *chosen;
  } else if (utf8_mark) {
    encoding = TableEncoding::Utf8;
  } else if (le_mark || be_mark) {
    encoding = TableEncoding::Utf16;
  } else {
    const std::string_view text = AsText(bytes);
    encoding = IsValidUtf8(text) ? TableEncoding::Utf8 : TableEncoding::Gbk;
    // Only this branch can set guessed, and only for non-ASCII bytes.
    out.guessed = !IsAscii(text);
  }
  out.encoding = encoding;
  switch (encoding) {
    // Copied without checking, so malformed bytes reach the cells unchanged.
    case TableEncoding::Utf8: out.utf8 = AsText(bytes.subspan(utf8_mark ? kUtf8Mark.size() : 0)); return std::nullopt;
    case TableEncoding::Gbk: out.utf8 = platform::Utf8FromGbk(AsText(bytes)); return std::nullopt;
    case TableEncoding::Utf16:
      // With no mark, be_mark is false and the units are read little-endian; either mark is two
      // bytes long.
      return Utf8FromUtf16(bytes.subspan(le_mark || be_mark ? kUtf16LeMark.size() : 0), be_mark, out.utf8);
  }
  return std::nullopt;
}

}  // namespace cli
