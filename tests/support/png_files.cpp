/*
 * Writes PNG files into a byte vector through libpng. PackedRows turns numeric samples into rows
 * in the stored form; WritePng sets the header, palette, transparency and gamma from a PngLayout,
 * hands libpng those rows and collects the output through AppendToBytes.
 */
#include "tests/support/png_files.h"

#include <cstddef>
#include <utility>

namespace testing_pictures {
namespace {

// libpng's write callback: the io pointer is the vector WritePng set, and each call appends its
// bytes.
void AppendToBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Samples packed into rows as the file stores them: below 8 bits the first
// pixel in the high bits, 16 bits big-endian.
std::vector<Bytes> PackedRows(const PngLayout& rules) {
  const auto channels = static_cast<std::size_t>(PngChannels(rules.color_type));
  const auto depth = static_cast<std::size_t>(rules.depth);
  const std::size_t per_row = std::size_t{rules.width} * channels;
  std::vector<Bytes> rows;
  for (std::uint32_t y = 0; y < rules.height; ++y) {
    // Bytes per row rounded up: 3 grey samples at depth 1 are 3 bits, one byte.
    Bytes row((per_row * depth + 7) / 8, 0);
    for (std::size_t i = 0; i < per_row; ++i) {
      // at() throws when samples holds fewer than width * height * channels values.
      const std::uint32_t v = rules.samples.at(y * per_row + i);
      if (rules.depth == 16) {
        row[i * 2] = static_cast<std::uint8_t>(v >> 8);
        row[i * 2 + 1] = static_cast<std::uint8_t>(v);
      } else if (rules.depth == 8) {
        row[i] = static_cast<std::uint8_t>(v);
      } else {
        const std::size_t bit = i * depth;
        // The shift puts the sample just after the bits before it: at depth 2, sample i = 1 starts
        // at bit 2 and is shifted by 8 - 2 - 2 = 4.
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - depth - bit % 8));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

int PngChannels(int color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // grey, palette
  }
}

Bytes WritePng(const PngLayout& rules) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here when it reports an error, and the caller gets an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToBytes, nullptr);
  png_set_IHDR(png, info, rules.width, rules.height, rules.depth, rules.color_type,
               rules.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!rules.palette.empty()) png_set_PLTE(png, info, rules.palette.data(), static_cast<int>(rules.palette.size()));
  if (!rules.palette_alpha.empty())
    png_set_tRNS(png, info, rules.palette_alpha.data(), static_cast<int>(rules.palette_alpha.size()), nullptr);
  // Only a set value is written; &* passes the address of the value the optional holds.
  if (rules.transparent) png_set_tRNS(png, info, nullptr, 0, &*rules.transparent);
  if (rules.gamma != 0) png_set_gAMA(png, info, rules.gamma);
  // rows and pointers stay alive until png_write_png returns, as the pointers given to
  // png_set_rows point into rows.
  std::vector<Bytes> rows = PackedRows(rules);
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  png_set_rows(png, info, pointers.data());
  // The identity transform writes the rows as packed, with no conversion.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace testing_pictures
