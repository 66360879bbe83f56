#pragma once
// The card's texts as the command line takes them (UTF-8), checked as the
// window's edit boxes would hold them and turned into the GBK the card uses.
#include <optional>
#include <string>
#include <string_view>

#include "card/card_inputs.h"

namespace cli {

struct CardTexts {
  std::string nickname;
  std::string qq_number;
  std::string signature;
  std::string impression;
};

// The texts the window starts with.
CardTexts InitialTexts();

// The window's byte limits: the nickname box holds 12 bytes, the QQ box 10.
inline constexpr std::size_t kNicknameLimit = 12;
inline constexpr std::size_t kQqNumberLimit = 10;

// One text: valid UTF-8, every character with a GBK form, and within
// `byte_limit` GBK bytes (0: no limit). Line breaks are kept: the card draws
// the lines one below the other. Fills `gbk`, or returns the refusal, which starts with
// `label`: `--nickname: "ë" (U+00EB) has no GBK form`.
std::optional<std::string> CheckText(std::string_view label, std::string_view utf8, std::size_t byte_limit,
                                     std::string& gbk);

// All four texts; labels are `label_prefix` + "nickname", "qq", ...
std::optional<std::string> CheckCardTexts(const CardTexts& texts, std::string_view label_prefix, card::CardInputs& out);

}  // namespace cli
