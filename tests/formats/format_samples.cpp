/*
 * Lays out the PCX pieces the tests need. Pcx8 and Pcx1 fill a PcxFields for a given size,
 * PcxHeader places those fields at their offsets in a zeroed 128-byte header, and PcxPalette
 * builds the trailing colour block.
 */
#include "format_samples.h"

namespace format_tests {

Bytes PcxHeader(const PcxFields& f) {
  Bytes h = Join({{f.manufacturer, f.version, f.encoding, f.bits_per_pixel},
                  Le16(f.x_min),
                  Le16(f.y_min),
                  Le16(f.x_max),
                  Le16(f.y_max)});
  // The fixed fields end at byte 12; zeros up to 65 place the plane count at 65 and bytes per line
  // at 66 and 67.
  h.resize(65, 0);  // resolution, 16-colour palette, reserved byte
  h = Join({h, {f.planes}, Le16(f.bytes_per_line)});
  h.resize(kPcxHeaderSize, 0);
  return h;
}

PcxFields Pcx8(std::uint16_t width, std::uint16_t height) {
  PcxFields f;
  f.x_max = static_cast<std::uint16_t>(width - 1);
  f.y_max = static_cast<std::uint16_t>(height - 1);
  f.bytes_per_line = width;
  return f;
}

PcxFields Pcx1(std::uint16_t width, std::uint16_t height) {
  PcxFields f = Pcx8(width, height);
  f.version = 3;
  f.bits_per_pixel = 1;
  // Rows round up to whole 16-bit words, so width 2 gives (2 + 15) / 16 * 2 = 2 bytes.
  f.bytes_per_line = static_cast<std::uint16_t>((width + 15) / 16 * 2);
  return f;
}

Bytes PcxPalette(const std::map<int, canvas::Rgb>& colors) {
  Bytes p(1 + 256 * 3, 0);
  p[0] = 0x0C;
  for (const auto& [index, c] : colors) {
    // Indices must lie in 0 to 255; entry i starts at byte 1 + 3i, so index 2 starts at byte 7.
    p[1 + static_cast<std::size_t>(index) * 3] = c.r;
    p[2 + static_cast<std::size_t>(index) * 3] = c.g;
    p[3 + static_cast<std::size_t>(index) * 3] = c.b;
  }
  return p;
}

}  // namespace format_tests
