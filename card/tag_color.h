#pragma once
#include <cstdint>

#include "canvas/color.h"
#include "platform/tick_counter.h"

namespace card {

// The state the tag colours are drawn from: 0 to start with, moved on by
// every pick. Whoever composes keeps one: the window one for its whole life,
// so that its cards keep drawing new colours; a batch row or a server request
// a fresh one, so that its card comes out the same whatever ran before it.
// One thread at a time.
class TagColorCounter {
 public:
  TagColorCounter() = default;
  explicit TagColorCounter(std::uint32_t value) : value_(value) {}
  std::uint32_t Value() const { return value_; }

 private:
  friend canvas::ColorRef PickTagColor(platform::TickCounter& ticks, TagColorCounter& counter);
  std::uint32_t value_ = 0;
};

// The card's 32-bit linear congruential generator: seed, then one draw (0..32767).
std::uint32_t DrawRandom(std::uint32_t seed);

// One of the six tag colours, chosen from the tick counter and the counter,
// which it moves on.
canvas::ColorRef PickTagColor(platform::TickCounter& ticks, TagColorCounter& counter);

}  // namespace card
