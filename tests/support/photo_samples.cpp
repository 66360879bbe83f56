/*
 * Builds repeatable photo-like samples: a gradient across and down each component, a step up of 60
 * past a third of each row, and noise from a linear congruential generator that starts at the
 * caller's seed.
 */
#include "tests/support/photo_samples.h"

#include <algorithm>
#include <cstddef>

namespace testing_pictures {

std::vector<std::uint8_t> PhotoSamples(int width, int height, int components, std::uint32_t seed, int noise) {
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                    static_cast<std::size_t>(components));
  std::size_t i = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        seed = seed * 1103515245u + 12345u;
        // The top byte of the generator's state, taken modulo 2 * noise + 1 and shifted down by
        // noise, gives an offset from -noise to +noise, so noise 6 gives -6 to 6 and noise 0 gives
        // none.
        const int off = static_cast<int>((seed >> 24) % static_cast<std::uint32_t>(2 * noise + 1)) - noise;
        const int edge = x * 3 > width ? 60 : 0;
        const int v = 40 + (x * 120) / width + (y * (60 + 30 * c)) / height + edge + off;
        samples[i++] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
      }
  return samples;
}

}  // namespace testing_pictures
