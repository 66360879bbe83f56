#pragma once
// PNG files read through libpng's simplified interface: the header first, so
// that a caller can refuse a picture before any pixel memory is taken, then
// every row at once in the layout the caller asks for. PNG pictures, icons
// and the converter all read PNGs this way.
#include <cstdint>
#include <memory>

#include "canvas/picture.h"

namespace canvas {

class PngReader {
 public:
  enum class Pixels { Gray, Rgb, Rgba };

  // Reads the header; Opened() tells whether libpng took the bytes as a PNG.
  explicit PngReader(ByteSpan bytes);
  ~PngReader();
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // True when the bytes start with the PNG signature, whatever follows.
  static bool HasSignature(ByteSpan bytes);

  bool Opened() const;
  std::uint32_t Width() const;
  std::uint32_t Height() const;
  bool HasColor() const;        // else grey
  bool HasSixteenBits() const;  // 16 bits per sample
  bool HasAlpha() const;        // an alpha channel or a transparency chunk

  // Decodes the whole picture into `out` (Width() * Height() * channels
  // bytes, rows top first, no gaps). Gray and Rgb lay any transparency over
  // `background`. False when the data is damaged or cut short; the reader is
  // done after one call.
  bool Read(Pixels pixels, std::uint8_t* out, Rgb background = Rgb{255, 255, 255});
  // The same with 16 bits per sample as libpng's linear values, Rgb or Rgba
  // only; Rgba comes premultiplied by alpha. A file of 16 bits that records
  // no colour space keeps its samples as they are.
  bool ReadLinear(Pixels pixels, std::uint16_t* out);

 private:
  struct Image;
  std::unique_ptr<Image> image_;
};

}  // namespace canvas
