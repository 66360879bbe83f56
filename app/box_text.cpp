#include "app/box_text.h"

#include "app/gbk_text.h"
#include "platform/gbk.h"

namespace app {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code point at `i` and the units it takes: a lone surrogate is one unit
// and stands for itself.
std::pair<char32_t, std::size_t> CodePointAt(std::u16string_view text, std::size_t i) {
  const char32_t unit = text[i];
  if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
    return {0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00), 2};
  return {unit, 1};
}

// The GBK form of a UTF-16 text: one character per code point, "?" for one
// GBK cannot hold.
std::string GbkOf(std::u16string_view text) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, units] = CodePointAt(text, i);
    AppendUtf8(utf8, IsSurrogate(c) ? U'\xFFFD' : c);
    i += units;
  }
  return platform::GbkFromUtf8(utf8);
}

// A character has a GBK form when it comes back unchanged from it: that also
// refuses a best-fit stand-in ("e" for "ë") a system may offer.
bool HasGbkForm(char32_t c) {
  if (c < 0x80) return true;
  if (IsSurrogate(c) || c > 0x10FFFF) return false;
  std::string utf8;
  AppendUtf8(utf8, c);
  return platform::Utf8FromGbk(platform::GbkFromUtf8(utf8)) == utf8;
}

}  // namespace

KeptInsertion FitInsertion(std::string_view inserted, std::size_t kept_bytes, std::size_t byte_limit) {
  // CR and LF never trail a GBK lead byte (trail bytes are 0x40 and above),
  // so the first one found is a line break.
  const std::string_view line = inserted.substr(0, inserted.find_first_of("\r\n"));
  std::size_t room = line.size();
  if (byte_limit > 0) room = kept_bytes < byte_limit ? byte_limit - kept_bytes : 0;
  KeptInsertion kept;
  kept.bytes = WholeCharacterBytes(line, 0, room);
  kept.characters = GbkCharacterCount(line.substr(0, kept.bytes));
  kept.refused = !inserted.empty() && kept.bytes == 0;
  return kept;
}

bool TakesCharacter(const BoxRules& box, char32_t c) { return !box.card_text || HasGbkForm(c); }

std::u16string TakenCharacters(const BoxRules& box, std::u16string_view text) {
  if (!box.card_text) return std::u16string(text);
  std::u16string taken;
  taken.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, units] = CodePointAt(text, i);
    if (HasGbkForm(c)) taken.append(text.substr(i, units));
    i += units;
  }
  return taken;
}

std::optional<std::u16string> FitUtf16Insertion(const BoxRules& box, std::u16string_view inserted,
                                                std::size_t kept_bytes) {
  const std::u16string taken = TakenCharacters(box, inserted);
  if (!inserted.empty() && taken.empty()) return std::nullopt;
  const KeptInsertion kept =
      FitInsertion(GbkOf(taken), kept_bytes, static_cast<std::size_t>(box.byte_limit > 0 ? box.byte_limit : 0));
  if (kept.refused) return std::nullopt;
  return taken.substr(0, Utf16Units(std::u16string_view(taken), kept.characters));
}

std::optional<std::u16string> PastedText(const BoxRules& box, std::u16string_view clipboard_text,
                                         std::size_t kept_bytes) {
  if (clipboard_text.empty()) return std::nullopt;
  return FitUtf16Insertion(box, clipboard_text, kept_bytes);
}

bool AcceptsTypedCharacter(const BoxRules& box, char32_t c) {
  if (c < 32) return true;
  return TakesCharacter(box, c) && (!box.digits_only || QqFilterAccepts(c));
}

}  // namespace app
