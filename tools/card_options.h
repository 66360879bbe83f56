#pragma once
// The options render and save share: the card's texts, avatar and ticks.
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/card_maker.h"
#include "tools/card_texts.h"

namespace cli {

struct CardOptions {
  CardTexts texts = InitialTexts();
  std::string avatar;
  std::int64_t ticks = 0;
  CLI::Option* ticks_option = nullptr;
};

void AddCardOptions(CLI::App& command, CardOptions& options);

// Accepts a whole number from `least` to `most`; refuses anything else with
// `"nope" is not a whole number from 0 to 4294967295`.
CLI::Validator WholeNumber(std::int64_t least, std::int64_t most);

// Ticks from 0 to 2^32 - 1, as the counter runs.
void AddTicksOption(CLI::App& command, std::int64_t& ticks, CLI::Option*& option);

// The texts checked into `request`, with the avatar named, or the refusal.
std::optional<std::string> MakeRequest(const CardOptions& options, CardRequest& request);

}  // namespace cli
