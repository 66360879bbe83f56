#pragma once
// The options render and save share: the card's texts, avatar and options.
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "card/card_request.h"
#include "tools/card_maker.h"

namespace cli {

struct CardOptions {
  card::CardRequest request;
  std::string avatar;  // as given (UTF-8), "-" for standard input; empty: no avatar
};

void AddCardOptions(CLI::App& command, CardOptions& options);

// Accepts a whole number from `least` to `most`; refuses anything else with
// `"nope" is not a whole number from 0 to 4294967295`.
CLI::Validator WholeNumber(std::int64_t least, std::int64_t most);

// The card's options other than the texts (--ticks ...), read into `request`.
void AddCardOptionRows(CLI::App& command, card::CardRequest& request);

// The card of the options composed on `maker`, or the refusal of an option,
// a text or the avatar.
std::optional<std::string> ComposeFromOptions(const CardOptions& options, CardMaker& maker);

}  // namespace cli
