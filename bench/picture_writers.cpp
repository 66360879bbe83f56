/*
 * Generates repeatable photo-like test pictures and encodes them as JPEG, BMP, GIF and 8-bit PCX
 * for the benchmarks. A seeded xorshift noise source is added to sine waves along each axis, which
 * gives broad light and dark areas with fine grain. PhotoRows produces RGB rows in order, and both
 * PhotoPixels and WritePhotoJpeg drive it from the top row down, so one seed yields the same
 * pixels either way. JPEG and BMP writing is handed to the test support writers and GIF to giflib
 * through an in-memory sink, while PCX is assembled byte by byte here.
 */
#include "bench/picture_writers.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "tests/support/picture_files.h"

namespace bench {
namespace {

// xorshift32: deterministic everywhere, unlike the standard distributions.
class Noise {
 public:
  // A zero state would stay zero forever under xorshift, so a seed of 0 is replaced with 1.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  // A value in [-amplitude, amplitude].
  int Next(int amplitude) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The modulus keeps 2 * amplitude + 1 values: Next(12) gives 25 values, -12 to 12, and Next(0)
    // always gives 0.
    return static_cast<int>(state_ % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
  }

 private:
  std::uint32_t state_;
};

std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// A smooth wave across one axis, so pictures have broad light and dark areas.
std::vector<int> Wave(int length, double periods, double phase, int amplitude) {
  std::vector<int> wave(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i)
    wave[static_cast<std::size_t>(i)] =
        static_cast<int>(amplitude * std::sin(phase + 6.2831853 * periods * i / length));
  return wave;
}

void PutLe16(Bytes& out, std::size_t at, unsigned v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
}  // namespace

// Photo-like rows, one after another (the noise runs on from row to row).
class PhotoRows {
 public:
  // There are three waves per axis, one for each colour channel, with differing periods and phases
  // so the channels do not rise and fall together.
  PhotoRows(int width, int height, std::uint32_t seed)
      : width_(width),
        noise_(seed),
        columns_{Wave(width, 1.3, 0.0, 60), Wave(width, 0.7, 1.0, 50), Wave(width, 2.1, 2.0, 40)},
        rows_{Wave(height, 0.9, 0.5, 50), Wave(height, 1.7, 1.5, 60), Wave(height, 0.4, 2.5, 40)} {}

  // Rows must be asked for in order from y = 0, because the noise state carries on from one call
  // to the next.
  void Row(int y, std::uint8_t* rgb) {
    constexpr int kBase[3] = {140, 110, 90};
    for (int x = 0; x < width_; ++x)
      for (int c = 0; c < 3; ++c)
        *rgb++ = Clamp(kBase[c] + columns_[c][static_cast<std::size_t>(x)] + rows_[c][static_cast<std::size_t>(y)] +
                       noise_.Next(12));
  }

 private:
  int width_;
  Noise noise_;
  std::vector<int> columns_[3];
  std::vector<int> rows_[3];
};

Bytes PhotoPixels(int width, int height, std::uint32_t seed) {
  Bytes rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  PhotoRows rows(width, height, seed);
  for (int y = 0; y < height; ++y)
    rows.Row(y, rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
  return rgb;
}

Bytes PhotoIndices(int width, int height, std::uint32_t seed) {
  Bytes indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  Noise noise(seed);
  const std::vector<int> columns = Wave(width, 1.1, 0.3, 70);
  const std::vector<int> rows = Wave(height, 0.8, 1.1, 50);
  std::size_t i = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      indices[i++] =
          Clamp(128 + columns[static_cast<std::size_t>(x)] + rows[static_cast<std::size_t>(y)] + noise.Next(3));
  return indices;
}

std::array<canvas::Rgb, 256> PhotoPalette() {
  std::array<canvas::Rgb, 256> palette{};
  for (int i = 0; i < 256; ++i)
    palette[static_cast<std::size_t>(i)] = canvas::Rgb{
        static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(32 + i * 7 / 8), static_cast<std::uint8_t>(255 - i)};
  return palette;
}

Bytes WriteJpeg(const Bytes& rgb, int width, int height, int quality) {
  return testing_pictures::Jpeg(width, height, 3, rgb, false, quality);
}

Bytes WriteBmp24(const Bytes& rgb, int width, int height) { return testing_pictures::Bmp24FromRgb(width, height, rgb); }

Bytes WritePhotoJpeg(int width, int height, std::uint32_t seed, int quality, bool progressive) {
  PhotoRows rows(width, height, seed);
  return testing_pictures::JpegFromRows(
      width, height, quality, [&](int y, std::uint8_t* row) { rows.Row(y, row); }, progressive);
}

Bytes WriteGif(const Bytes& indices, int width, int height, const std::array<canvas::Rgb, 256>& palette) {
  Bytes out;
  // giflib's output callback appends each block to the Bytes passed as UserData and reports the
  // whole length as written.
  auto append = [](GifFileType* gif, const GifByteType* data, int length) {
    auto* sink = static_cast<Bytes*>(gif->UserData);
    sink->insert(sink->end(), data, data + length);
    return length;
  };
  int error = 0;
  GifFileType* gif = EGifOpen(&out, append, &error);
  if (!gif) throw std::runtime_error("giflib cannot open a writer");
  GifColorType colors[256];
  for (std::size_t i = 0; i < 256; ++i) colors[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(256, colors);
  // The screen has 8 bits of colour resolution, background index 0 and the 256-entry global table;
  // the one image covers the whole screen, is not interlaced and has no local table.
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < height; ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(indices.data()) + static_cast<std::size_t>(y * width), width) ==
         GIF_OK;
  GifFreeMapObject(map);
  // The file is closed even after a failed step, so giflib's writer is released before the error
  // is thrown.
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) throw std::runtime_error("giflib cannot write the picture");
  return out;
}

Bytes WritePcx8(const Bytes& indices, int width, int height, const std::array<canvas::Rgb, 256>& palette) {
  // For example, width 5 gives 6 bytes per line. The padding byte stays 0, since only the first
  // `width` bytes of `line` are overwritten for each row.
  const int bytes_per_line = (width + 1) / 2 * 2;  // PCX lines hold an even number of bytes
  Bytes out(128, 0);
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits per pixel
  // The header stores the last column and row, both inclusive, so a picture of width 5 records 4;
  // the minimum corner at offsets 4 to 7 stays 0.
  PutLe16(out, 8, static_cast<unsigned>(width - 1));
  PutLe16(out, 10, static_cast<unsigned>(height - 1));
  PutLe16(out, 12, 72);
  PutLe16(out, 14, 72);
  out[65] = 1;  // planes
  PutLe16(out, 66, static_cast<unsigned>(bytes_per_line));
  PutLe16(out, 68, 1);  // colour palette
  std::vector<std::uint8_t> line(static_cast<std::size_t>(bytes_per_line), 0);
  for (int y = 0; y < height; ++y) {
    std::copy_n(indices.data() + static_cast<std::size_t>(y * width), width, line.begin());
    // A run stops at the end of the line and at 63, the largest count that 0xC0 + run can hold in
    // one byte.
    for (std::size_t x = 0; x < line.size();) {
      std::size_t run = 1;
      while (x + run < line.size() && run < 63 && line[x + run] == line[x]) ++run;
      // Counts are 0xC1..0xFF; a data byte of 0xC0 or more always goes with a count.
      if (run > 1 || line[x] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 + run));
      out.push_back(line[x]);
      x += run;
    }
  }
  // The 0x0C marker announces the 256 × 3 palette bytes that follow the image data.
  out.push_back(0x0C);
  for (const canvas::Rgb& c : palette) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
  return out;
}

}  // namespace bench
