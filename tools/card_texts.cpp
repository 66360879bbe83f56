/*
 * Checks UTF-8 texts for the card one code point at a time. Each character must survive a round
 * trip through GBK, and then the whole text is converted to GBK and measured against the byte
 * limit. CheckCardTexts applies this to the four texts in a fixed order and returns the first
 * refusal. InitialTexts goes the other way, turning the card's GBK initial texts into UTF-8.
 */
#include "tools/card_texts.h"

#include <cstdio>

#include "card/initial_texts.h"
#include "platform/gbk.h"
#include "tools/cli_common.h"

namespace cli {
namespace {

// The code point of the UTF-8 sequence at `at` and its length; length 0 for
// malformed UTF-8 (overlong forms, surrogates and cut-off sequences included).
std::pair<char32_t, std::size_t> NextCodePoint(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  // The lead byte's high bits give the length: 110xxxxx means 2 bytes, 1110xxxx 3 and 11110xxx 4.
  // A continuation byte or a byte from 0xF8 up cannot start a character.
  if ((lead & 0xE0) == 0xC0)
    length = 2, c = lead & 0x1F, least = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    length = 3, c = lead & 0x0F, least = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    length = 4, c = lead & 0x07, least = 0x10000;
  else
    return {0, 0};
  if (at + length > s.size()) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    // For C3 A9, c starts at 0x03, then becomes (0x03<<6)|0x29 = 0xE9, with length 2.
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // This refuses overlong forms (C0 80 decodes to 0, below 0x80), values past 0x10FFFF and
  // surrogates.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

std::string CodePointName(char32_t c) {
  char text[16];
  // Prints at least four hex digits: 0xEB gives "U+00EB" and 0x1F600 gives "U+1F600". The buffer
  // easily holds "U+10FFFF".
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

CardTexts InitialTexts() {
  return CardTexts{platform::Utf8FromGbk(card::kInitialNickname), platform::Utf8FromGbk(card::kInitialQqNumber),
                   platform::Utf8FromGbk(card::kInitialSignature), platform::Utf8FromGbk(card::kInitialImpression)};
}

std::optional<std::string> CheckText(std::string_view label, std::string_view utf8, std::size_t byte_limit,
                                     std::string& gbk) {
  const std::string prefix = std::string(label) + ": ";
  for (std::size_t at = 0; at < utf8.size();) {
    const auto [c, length] = NextCodePoint(utf8, at);
    // The position counts from 1, so a bad first byte is reported as byte 1.
    if (length == 0) return prefix + "not valid UTF-8 at byte " + std::to_string(at + 1);
    const std::string_view character = utf8.substr(at, length);
    // A character has a GBK form when it comes back unchanged; this also
    // refuses a best-fit stand-in ("e" for "ë") that the system may offer.
    if (platform::Utf8FromGbk(platform::GbkFromUtf8(character)) != character)
      return prefix + Quoted(character) + " (" + CodePointName(c) + ") has no GBK form";
    at += length;
  }
  gbk = platform::GbkFromUtf8(utf8);
  // The limit counts GBK bytes, so a character taking two bytes counts twice: a 13-byte nickname
  // is refused with "13 bytes in GBK, more than the 12 ...".
  if (byte_limit != 0 && gbk.size() > byte_limit)
    return prefix + std::to_string(gbk.size()) + " bytes in GBK, more than the " + std::to_string(byte_limit) +
           " the window's box holds";
  return std::nullopt;
}

std::optional<std::string> CheckCardTexts(const CardTexts& texts, std::string_view label_prefix,
                                          card::CardInputs& out) {
  const std::string p(label_prefix);
  // The texts are checked in this order and the first refusal is returned, so out may already hold
  // the texts checked before it.
  if (auto e = CheckText(p + "nickname", texts.nickname, kNicknameLimit, out.nickname)) return e;
  if (auto e = CheckText(p + "qq", texts.qq_number, kQqNumberLimit, out.qq_number)) return e;
  if (auto e = CheckText(p + "signature", texts.signature, 0, out.signature)) return e;
  if (auto e = CheckText(p + "impression", texts.impression, 0, out.impression)) return e;
  return std::nullopt;
}

}  // namespace cli
