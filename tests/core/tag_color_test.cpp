/*
 * Pins card::DrawRandom to fixed draws for five seeds, and card::PickTagColor to a fixed colour
 * sequence and counter value, with a platform::FixedTickCounter built from a single tick value.
 */
#include <gtest/gtest.h>

#include "card/tag_color.h"

namespace {

TEST(DrawRandom, FollowsTheCardGenerator) {
  struct Case {
    std::uint32_t seed, draw;
  };
  for (const Case c : {Case{0, 38}, Case{1000, 3304}, Case{1332, 4388}, Case{1484, 4884}, Case{1788, 5877}})
    EXPECT_EQ(card::DrawRandom(c.seed), c.draw) << "seed " << c.seed;
}

TEST(PickTagColor, FourPicksInOneMillisecond) {
  card::TagColorCounter counter;
  platform::FixedTickCounter ticks(1000);
  // violet, red, blue, teal
  const canvas::ColorRef expected[] = {0xFF0090, 0x0000FF, 0xFF0000, 0x808000};
  for (canvas::ColorRef c : expected) EXPECT_EQ(card::PickTagColor(ticks, counter), c);
  EXPECT_EQ(counter.Value(), 1140u);
}

TEST(PickTagColor, SeedZeroGivesRedAndCounterWraps) {
  card::TagColorCounter counter;
  platform::FixedTickCounter zero(0);
  EXPECT_EQ(card::PickTagColor(zero, counter), 0x0000FFu);
  EXPECT_EQ(counter.Value(), 100u);

  // Tick counter and seed counter add modulo 2^32.
  card::TagColorCounter high(0xFFFFFFF0u);
  platform::FixedTickCounter late(0x20);
  card::PickTagColor(late, high);  // seed 0x10
  // The seed is 0x20 plus 0xFFFFFFF0, which wraps to 0x10; the expected counter wraps the same
  // way, to 100.
  EXPECT_EQ(high.Value(), 0xFFFFFFF0u + 0x10u + 100u);
}

}  // namespace
