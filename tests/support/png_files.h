#pragma once
// PNG files written in memory with libpng's full writing interface, from
// samples given as numbers, for the tests that need a file of a chosen kind.
#include <png.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace testing_pictures {

using Bytes = std::vector<std::uint8_t>;

// A PNG to write: samples row by row, as many per pixel as the colour type has.
struct PngLayout {
  std::uint32_t width = 1, height = 1;
  int depth = 8;
  int color_type = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  std::vector<std::uint32_t> samples{};
  std::vector<png_color> palette{};
  std::vector<std::uint8_t> palette_alpha{};  // tRNS for a palette
  std::optional<png_color_16> transparent{};  // tRNS for grey or RGB
  double gamma = 0;                           // gAMA when not 0
};

// Samples per pixel of a PNG colour type.
int PngChannels(int color_type);

// The file; empty if libpng refuses the layout.
Bytes WritePng(const PngLayout& rules);

}  // namespace testing_pictures
