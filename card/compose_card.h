#pragma once
#include <atomic>
#include <cstdint>

#include "canvas/card_canvas.h"
#include "card/card_inputs.h"
#include "platform/tick_counter.h"

namespace card {

// Draws the whole card from scratch: background, name line, signature, day
// counts, coloured tags and the avatar. Reports nothing; an avatar that cannot
// be read or decoded is simply not drawn.
void ComposeCard(canvas::CardCanvas& canvas, CardInputSource& inputs, platform::TickCounter& ticks);

// The same card from texts in hand and an avatar read from `avatar` (none
// when it is empty), with the tag colours drawn from `seed_counter` instead
// of the process-wide SeedCounter, so that a card made on any thread comes
// out as in a fresh process. Fails with why the avatar was not drawn.
canvas::ErrorOr<void> ComposeCardFrom(canvas::CardCanvas& canvas, const CardInputs& texts,
                                      const canvas::ByteSource& avatar, platform::TickCounter& ticks,
                                      std::atomic<std::uint32_t>& seed_counter);

}  // namespace card
