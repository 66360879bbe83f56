#include "card/tag_color.h"

#include <array>

namespace card {
namespace {

constexpr std::array<canvas::ColorRef, 6> kTagPalette = {
    0xFF0000,  // blue
    0x00FF00,  // green
    0x0000FF,  // red
    0x808000,  // teal
    0xFF0090,  // violet
    0x808080,  // grey
};

}  // namespace

std::uint32_t DrawRandom(std::uint32_t seed) {
  std::uint32_t state = seed * 214013u + 2531011u;
  return (state >> 16) & 0x7FFFu;
}

canvas::ColorRef PickTagColor(platform::TickCounter& ticks, TagColorCounter& counter) {
  const std::uint32_t seed = ticks.NowMilliseconds() + counter.value_;
  // Each pick moves the counter on by its own seed, so two picks in the same
  // millisecond still get different seeds.
  counter.value_ += (seed & 0xFFu) + 100u;
  const std::uint32_t r = DrawRandom(seed);
  return kTagPalette[r % 6];
}

}  // namespace card
