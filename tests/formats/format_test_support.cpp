/*
 * Supplies helpers the format tests share. Byte builders join parts and write little-endian
 * integers. Readers load data files and binary PPM (P6) or PAM (P7) reference images from under
 * SHOWCARD_FORMAT_DATA. Pixel accessors check the point and the picture's kind first, and throw
 * std::out_of_range rather than read outside the picture. PrintTo lets gtest print an Rgb in
 * failure messages.
 */
#include "format_test_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace canvas {
void PrintTo(const Rgb& color, std::ostream* out) {
  char text[8];
  // Eight bytes hold the '#', six hex digits and the terminator; red prints as #FF0000.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.r, color.g, color.b);
  *out << text;
}
}  // namespace canvas

namespace format_tests {

using canvas::DecodedPicture;
using canvas::Rgb;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Keeps the low 16 bits, low byte first: 0x1234 gives {0x34, 0x12}.
Bytes Le16(std::uint32_t value) { return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)}; }

Bytes Le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(SHOWCARD_FORMAT_DATA) + "/" + name, std::ios::binary);
  // A file that cannot be opened reads as no bytes.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Reference ReadReference(const std::string& name) {
  const Bytes bytes = ReadDataFile(name);
  const std::string text(bytes.begin(), bytes.end());
  std::istringstream in(text);
  std::string magic;
  in >> magic;
  Reference ref;
  // P6 samples are RGB, so depth stays 3 unless a P7 header sets it; depth 4 adds one alpha byte
  // per pixel.
  int depth = 3;
  if (magic == "P6") {
    int maxval = 0;
    in >> ref.width >> ref.height >> maxval;
    in.get();  // the single blank before the samples
  } else if (magic == "P7") {
    // Reads key and value pairs up to ENDHDR and keeps only WIDTH, HEIGHT and DEPTH; other keys
    // are read past.
    for (std::string key; in >> key && key != "ENDHDR";) {
      std::string value;
      in >> value;
      if (key == "WIDTH") ref.width = std::stoi(value);
      if (key == "HEIGHT") ref.height = std::stoi(value);
      if (key == "DEPTH") depth = std::stoi(value);
    }
    in.get();
  } else {
    return {};
  }
  const auto start = static_cast<std::size_t>(in.tellg());
  const std::size_t count = static_cast<std::size_t>(ref.width) * static_cast<std::size_t>(ref.height);
  // All samples must fit: 2 x 2 at depth 4 needs 16 bytes after the header, or an empty Reference
  // is returned.
  if (start + count * static_cast<std::size_t>(depth) > bytes.size()) return {};
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = bytes.data() + start + i * static_cast<std::size_t>(depth);
    ref.rgb.push_back(Rgb{p[0], p[1], p[2]});
    if (depth == 4) ref.alpha.push_back(p[3]);
  }
  return ref;
}

namespace {
// A picture that is not whole, or a point outside it, fails the test instead
// of reading past the pixels.
void CheckPoint(const DecodedPicture& p, int x, int y) {
  if (!p.Complete() || x < 0 || y < 0 || x >= p.width || y >= p.height)
    throw std::out_of_range("no such pixel in the picture");
}
}  // namespace

Rgb ColorAt(const DecodedPicture& p, int x, int y) {
  CheckPoint(p, x, y);
  return p.ColorAt(x, y);
}

bool TransparentAt(const DecodedPicture& p, int x, int y) {
  CheckPoint(p, x, y);
  if (!p.HasMask()) throw std::out_of_range("the picture has no mask");
  return p.TransparentAt(x, y);
}

bool BitAt(const DecodedPicture& p, int x, int y) {
  CheckPoint(p, x, y);
  if (p.layout != canvas::PixelLayout::Bilevel) throw std::out_of_range("the picture holds no bits");
  // Draws the bit in black or white and reports whether it came out white.
  return p.ColorAt(x, y, canvas::BilevelColors{kBlack, kWhite}) == kWhite;
}

std::vector<Rgb> AllColors(const DecodedPicture& p) {
  std::vector<Rgb> out;
  // Row by row, the order the expected pixel lists use; ColorAt throws for a picture that is not
  // Complete.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) out.push_back(ColorAt(p, x, y));
  return out;
}

}  // namespace format_tests
