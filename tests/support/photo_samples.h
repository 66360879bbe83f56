#pragma once
// Photo-like samples for the JPEG tests: broad gradients, a sharp edge and a
// little noise in every component, the same for the same seed.
#include <cstdint>
#include <vector>

namespace testing_pictures {

// width x height pixels of `components` samples each, packed top row first,
// each off its gradient by up to `noise` either way. More noise means more
// AC coefficients, and a larger share of a progressive file after its DC scans.
std::vector<std::uint8_t> PhotoSamples(int width, int height, int components, std::uint32_t seed, int noise = 6);

}  // namespace testing_pictures
