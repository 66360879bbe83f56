/*
 * Checks what a front end asked for and turns it into the inputs composing takes. Two static
 * tables name the texts and the options, so every front end uses the same names and help.
 * CheckCardRequest runs CheckCardTexts, which applies CheckText to each text row through member
 * pointers, from the UTF-8 field into the GBK field. It copies the options only after all the
 * texts pass. Every check returns the first refusal as a message, or nullopt on success; the
 * numeric option readers share ReadWholeNumber's wording.
 */
#include "card/card_request.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdio>

#include "canvas/card_canvas.h"
#include "card/initial_texts.h"
#include "platform/gbk.h"

namespace card {
namespace {

// The code point of the UTF-8 sequence at `at` and its length; length 0 for
// malformed UTF-8 (overlong forms, surrogates and cut-off sequences included).
std::pair<char32_t, std::size_t> NextCodePoint(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  // A byte below 0x80 is ASCII and stands alone.
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  // The lead byte's high bits give the length. A continuation byte (10xxxxxx) or a byte of 0xF8
  // and above in the lead position is malformed.
  if ((lead & 0xE0) == 0xC0)
    length = 2, c = lead & 0x1F, least = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    length = 3, c = lead & 0x0F, least = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    length = 4, c = lead & 0x07, least = 0x10000;
  else
    return {0, 0};
  // A sequence cut off by the end of the text is malformed.
  if (at + length > s.size()) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // The least value rejects overlong forms; for example C0 80 decodes to 0, which is below 0x80.
  // Surrogates and values above U+10FFFF are also refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

std::string CodePointName(char32_t c) {
  char text[16];
  // At least four hex digits: 0xEB gives "U+00EB" and 0x1F600 gives "U+1F600". 16 bytes holds the
  // longest name, "U+10FFFF".
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<std::string> ReadTicks(std::string_view text, CardRequest& request) {
  std::int64_t value = 0;
  // The whole uint32 range is accepted, and because it was checked first the cast is exact.
  if (auto refusal = ReadWholeNumber(text, 0, 0xFFFFFFFF, value)) return refusal;
  request.ticks = static_cast<std::uint32_t>(value);
  return std::nullopt;
}

std::optional<std::string> ReadFitOption(std::string_view text, CardRequest& request) {
  return ReadFit(text, request.fit);
}

std::optional<std::string> ReadScaleOption(std::string_view text, CardRequest& request) {
  return ReadScale(text, request.scale);
}

// The rows are in the window's order. The signature and impression rows have a byte limit of 0,
// which means no limit.
const std::array kTextRows = {
    CardTextRow{"nickname", "nickname, at most 12 bytes in GBK", &CardTexts::nickname, &CardInputs::nickname,
                kNicknameLimit},
    CardTextRow{"qq", "QQ number, at most 10 bytes in GBK", &CardTexts::qq_number, &CardInputs::qq_number,
                kQqNumberLimit},
    CardTextRow{"signature", "personal signature", &CardTexts::signature, &CardInputs::signature, 0},
    CardTextRow{"impression", "impression tags, separated by \"、\"", &CardTexts::impression, &CardInputs::impression,
                0},
};

// Each reader adapts a shared parser to the CardRequest signature the option table needs.
const std::array kOptionRows = {
    CardOptionRow{"ticks", "N", "fix the tick counter, so the tags' colours come out the same", ReadTicks},
    CardOptionRow{"fit", "stretch|crop", "the avatar stretched into its frame (the default) or cropped to fill it",
                  ReadFitOption},
    CardOptionRow{"scale", "1|2|3",
                  "the card at 1, 2 or 3 device pixels per card pixel (273 x 159, 546 x 318, 819 x 477)",
                  ReadScaleOption},
};

}  // namespace

CardTexts InitialTexts() {
  return CardTexts{platform::Utf8FromGbk(kInitialNickname), platform::Utf8FromGbk(kInitialQqNumber),
                   platform::Utf8FromGbk(kInitialSignature), platform::Utf8FromGbk(kInitialImpression)};
}

std::span<const CardTextRow> CardTextRows() { return kTextRows; }

std::span<const CardOptionRow> CardOptionRows() { return kOptionRows; }

// Names are compared exactly. The returned pointer is into the static table, so it stays valid for
// the whole program.
const CardOptionRow* FindCardOption(std::string_view name) {
  for (const CardOptionRow& row : kOptionRows)
    if (row.name == name) return &row;
  return nullptr;
}

std::optional<std::string> CheckText(std::string_view label, std::string_view utf8, std::size_t byte_limit,
                                     std::string& gbk) {
  const std::string prefix = std::string(label) + ": ";
  // Walks the text code point by code point. Positions in refusals are 1-based, so the first byte
  // is "byte 1".
  for (std::size_t at = 0; at < utf8.size();) {
    const auto [c, length] = NextCodePoint(utf8, at);
    if (length == 0) return prefix + "not valid UTF-8 at byte " + std::to_string(at + 1);
    // The window's boxes hold one line; a second one would be drawn over the
    // line below it on the card.
    if (c == '\n' || c == '\r')
      return prefix + "a line break at byte " + std::to_string(at + 1) + ", where the window's box holds one line";
    const std::string_view character = utf8.substr(at, length);
    // A character has a GBK form when it comes back unchanged; this also
    // refuses a best-fit stand-in ("e" for "ë") that the system may offer.
    if (platform::Utf8FromGbk(platform::GbkFromUtf8(character)) != character)
      return prefix + Quoted(character) + " (" + CodePointName(c) + ") has no GBK form";
    at += length;
  }
  // The limit counts GBK bytes, not characters. A common Chinese character takes 2 bytes in GBK,
  // so six of them fill the 12-byte nickname box.
  gbk = platform::GbkFromUtf8(utf8);
  if (byte_limit != 0 && gbk.size() > byte_limit)
    return prefix + std::to_string(gbk.size()) + " bytes in GBK, more than the " + std::to_string(byte_limit) +
           " the window's box holds";
  return std::nullopt;
}

std::optional<std::string> CheckCardTexts(const CardTexts& texts, std::string_view label_prefix, CardInputs& out) {
  // Stops at the first refusal. `out` may already hold the GBK forms of the texts checked before
  // it, including the refused text when only its byte limit failed.
  for (const CardTextRow& row : kTextRows)
    if (auto refusal =
            CheckText(std::string(label_prefix) + std::string(row.name), texts.*row.utf8, row.byte_limit, out.*row.gbk))
      return refusal;
  return std::nullopt;
}

std::optional<std::string> CheckCardRequest(const CardRequest& request, std::string_view label_prefix,
                                            CheckedCard& out) {
  // The options are copied only after all the texts pass.
  if (auto refusal = CheckCardTexts(request.texts, label_prefix, out.inputs)) return refusal;
  out.ticks = request.ticks;
  out.inputs.avatar_fit = request.fit;
  out.scale = request.scale;
  return std::nullopt;
}

std::optional<std::string> ReadScale(std::string_view text, int& scale) {
  std::int64_t value = 0;
  // Scales run from 1 to CardCanvas::kMaxScale.
  if (auto refusal = ReadWholeNumber(text, 1, canvas::CardCanvas::kMaxScale, value)) return refusal;
  scale = static_cast<int>(value);
  return std::nullopt;
}

std::optional<std::string> ReadFit(std::string_view text, canvas::PictureFit& fit) {
  // The match is exact and case-sensitive, so "Crop" is refused.
  if (text == "stretch")
    fit = canvas::PictureFit::Stretch;
  else if (text == "crop")
    fit = canvas::PictureFit::Crop;
  else
    return Quoted(text) + " is neither stretch nor crop";
  return std::nullopt;
}

std::optional<std::string> ReadWholeNumber(std::string_view text, std::int64_t least, std::int64_t most,
                                           std::int64_t& value) {
  const char* end = text.data() + text.size();
  // from_chars accepts a leading '-' but not a '+' or surrounding spaces, and it reports overflow
  // as an error instead of wrapping.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The stop check refuses trailing text such as "12px". For scale, "4" is refused as outside 1 to
  // 3.
  if (text.empty() || error != std::errc() || stop != end || value < least || value > most)
    return Quoted(text) + " is not a whole number" +
           (least > INT32_MIN ? " from " + std::to_string(least) + " to " + std::to_string(most) : "");
  return std::nullopt;
}

}  // namespace card
