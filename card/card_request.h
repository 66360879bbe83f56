#pragma once
// A card as a front end is asked for it: the texts in UTF-8 as the user gave
// them and the options. The command line and the server check it here, with
// the same words, into what composing takes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "card/card_inputs.h"

namespace card {

// The window's byte limits: the nickname box holds 12 bytes, the QQ box 10.
inline constexpr std::size_t kNicknameLimit = 12;
inline constexpr std::size_t kQqNumberLimit = 10;

struct CardTexts {
  std::string nickname;
  std::string qq_number;
  std::string signature;
  std::string impression;
};

// The texts the window starts with.
CardTexts InitialTexts();

// The texts by the name every front end gives them (`--nickname`,
// `nickname=`, a table's `nickname` column), in the window's order.
struct CardTextRow {
  std::string_view name;
  std::string_view help;
  std::string CardTexts::*utf8;
  std::string CardInputs::*gbk;
  std::size_t byte_limit;  // 0: none
};

std::span<const CardTextRow> CardTextRows();

// What a front end asks for, unchecked. A new option is a member here, a row
// of CardOptionRows() and, when it needs checking, a step of CheckCardRequest.
struct CardRequest {
  CardTexts texts = InitialTexts();
  // Fixed ticks make the tag colours those of a card made with these ticks
  // in a fresh process, on any thread; without, the system's ticks.
  std::optional<std::uint32_t> ticks;
  // How the avatar goes into its frame.
  canvas::PictureFit fit = canvas::PictureFit::Stretch;
  // Device pixels per card pixel: 2 and 3 make the same card for dense screens.
  int scale = 1;
};

// The request checked: GBK texts and the avatar's fit (the avatar is the
// front end's to read), and the options.
struct CheckedCard {
  CardInputs inputs;
  std::optional<std::uint32_t> ticks;
  int scale = 1;
};

// One text: valid UTF-8, one line (no line break), every character with a
// GBK form, and within `byte_limit` GBK bytes (0: no limit). Fills `gbk`, or
// returns the refusal, which starts with `label`:
// `--nickname: "ë" (U+00EB) has no GBK form`.
std::optional<std::string> CheckText(std::string_view label, std::string_view utf8, std::size_t byte_limit,
                                     std::string& gbk);

// All four texts; labels are `label_prefix` + "nickname", "qq", ...
std::optional<std::string> CheckCardTexts(const CardTexts& texts, std::string_view label_prefix, CardInputs& out);

// The whole request: the texts as CheckCardTexts checks them, then the options.
std::optional<std::string> CheckCardRequest(const CardRequest& request, std::string_view label_prefix,
                                            CheckedCard& out);

// A whole number from `least` to `most` in decimal, nothing around it, or the
// refusal `"nope" is not a whole number from 0 to 4294967295` (without the
// range when `least` is INT32_MIN or below).
std::optional<std::string> ReadWholeNumber(std::string_view text, std::int64_t least, std::int64_t most,
                                           std::int64_t& value);

// "stretch" or "crop", or the refusal `"squash" is neither stretch nor crop`.
std::optional<std::string> ReadFit(std::string_view text, canvas::PictureFit& fit);

// 1, 2 or 3, or the refusal `"4" is not a whole number from 1 to 3`.
std::optional<std::string> ReadScale(std::string_view text, int& scale);

// An option other than the texts, by the name every front end gives it:
// `--ticks N` on the command line, `ticks=N` in a query.
struct CardOptionRow {
  std::string_view name;
  std::string_view value_name;
  std::string_view help;
  // Sets the option from its text, or returns the refusal without the name.
  std::optional<std::string> (*read)(std::string_view text, CardRequest& request);
};

std::span<const CardOptionRow> CardOptionRows();

// The row of that name, or nullptr.
const CardOptionRow* FindCardOption(std::string_view name);

}  // namespace card
