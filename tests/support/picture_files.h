#pragma once
// Picture files written in memory for the tests and the benchmarks: the one
// place that writes BMP and JPEG fixtures, so each test shows the fields it
// feeds in and no two writers drift apart.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "canvas/picture.h"

namespace testing_pictures {

using Bytes = std::vector<std::uint8_t>;

// How a BMP file is laid out. Pixels are given top row first.
struct BmpLayout {
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: rows stored top-down (info layout)
  bool core = false;        // the 12-byte header instead of the 40-byte one
  char second_signature_byte = 'M';
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t gap = 0;              // bytes between the headers and the pixel rows
  std::int64_t pixel_offset = -1;     // overrides the pixel data offset field when >= 0
  std::size_t drop_tail = 0;          // bytes cut from the end of the file
  std::uint8_t padding_value = 0xEE;  // fills the row padding, to catch shifted rows
};

// Builds the file. For depths other than 24 the rows are zero bytes.
Bytes BuildBmp(const BmpLayout& layout, const std::vector<canvas::Rgb>& pixels);
// The same from packed RGB bytes, top row first.
Bytes BuildBmpFromRgb(const BmpLayout& layout, std::span<const std::uint8_t> rgb);

// A plain 24-bit bottom-up BMP of the given pixels (top row first), padding zero.
Bytes Bmp24(int width, int height, const std::vector<canvas::Rgb>& pixels);
Bytes Bmp24FromRgb(int width, int height, std::span<const std::uint8_t> rgb);

// A BMP of one colour.
Bytes SolidBmp(int width, int height, canvas::Rgb color);

// A JPEG encoded with libjpeg's defaults: `components` 1 (grey), 2 (no named
// colour space), 3 (RGB) or 4 (CMYK), samples packed top row first;
// arithmetic coding or progressive scans on request.
Bytes Jpeg(int width, int height, int components, std::span<const std::uint8_t> samples, bool arithmetic = false,
           int quality = 90, bool progressive = false);

// How a JPEG is written, beyond libjpeg's defaults.
struct JpegLayout {
  int quality = 90;
  // Luma blocks per MCU across and down: 2 x 2 is libjpeg's default (4:2:0),
  // 1 x 1 keeps colour at full size; the colour components take 1 x 1.
  int luma_h = 2, luma_v = 2;
  unsigned restart_interval = 0;  // MCUs between restart markers; 0: none
  bool samples_are_ycc = false;   // three components given as YCbCr, stored as given
  bool stored_as_rgb = false;     // three components kept as RGB (an Adobe marker says so)
  bool optimize = false;          // Huffman tables made for the picture instead of the standard ones
  bool progressive = false;       // libjpeg's usual progression of scans
};
// A three-component or grey JPEG laid out so.
Bytes LaidOutJpeg(int width, int height, int components, std::span<const std::uint8_t> samples,
                  const JpegLayout& layout);

// An RGB JPEG whose rows are handed out one at a time, top row first, so that
// a picture of a hundred megapixels is never held (libjpeg itself holds a
// progressive one's coefficients).
Bytes JpegFromRows(int width, int height, int quality, const std::function<void(int y, std::uint8_t* rgb)>& row,
                   bool progressive = false);

// Writes bytes to a fresh file under the test's temp folder and returns its path.
std::string WriteTempFile(const std::string& name, const Bytes& bytes);

}  // namespace testing_pictures
