#pragma once
// A JPEG decoded one row at a time, top row first, as RGB. Callers that pass
// rows on (the canvas scaling an avatar) never hold the whole picture;
// DecodeJpeg fills a picture from it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "canvas/error_or.h"
#include "canvas/formats/decode_result.h"
#include "canvas/picture.h"

namespace canvas {

// Hands out the next bytes of a picture that is read as it is decoded (a
// file): fills up to `size` bytes of `buffer` and says how many; 0 at the end.
using ByteSource = std::function<std::size_t(std::uint8_t* buffer, std::size_t size)>;

class JpegRowReader {
 public:
  // Reads the header and starts decoding; the fixed reason when the bytes
  // hold no JPEG the card decodes (the same rules as DecodeJpeg). `options`
  // may take arithmetic coding too; `facts` learns how far the header got
  // and its components.
  static ErrorOr<JpegRowReader> Open(ByteSpan bytes, const DecodeOptions& options = {}, DecodeFacts* facts = nullptr);

  // For drawing: the bytes are `head` (which must outlive the reader), then
  // whatever a copy of `more` hands out (it may be empty). The picture
  // shrinks while it decodes, by N/8, to the smallest size that is still at
  // least min_width x min_height as the picture is shown (turned by its
  // Exif Orientation), or stays at its natural size when that is smaller. libjpeg does the scaling; at 1/8 a baseline
  // file's rows come from its DC coefficients alone (JpegEighthReader), each pixel the mean of its 8 x 8 block. A
  // picture read in one pass is never held, so it has no size cap; one whose scans all have to be held in libjpeg
  // (progressive and multi-scan files) is capped as a whole picture is, and the reason says so.
  static ErrorOr<JpegRowReader> OpenShrunk(ByteSpan head, const ByteSource& more, std::int32_t min_width,
                                           std::int32_t min_height);
  ~JpegRowReader();
  // The decoder's state stays where it is (libjpeg points into it): a move
  // hands it on.
  JpegRowReader(JpegRowReader&&) noexcept;
  JpegRowReader& operator=(JpegRowReader&&) noexcept;

  // The size of the rows ReadRow gives.
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The picture's natural size, before any shrinking.
  std::int32_t NaturalWidth() const { return natural_width_; }
  std::int32_t NaturalHeight() const { return natural_height_; }
  // The Exif Orientation (1 to 8) the file records; 1 when it records none.
  // The rows come as stored: turning them is the caller's (canvas/orientation.h).
  int Orientation() const;

  // Decodes the next row into `rgb` (Width() * 3 bytes). False when libjpeg
  // gives up; then no picture came of the bytes, whatever rows came before.
  bool ReadRow(std::uint8_t* rgb);
  // After the last row: true when the picture decoded to its end.
  bool Finish();

 private:
  struct State;
  explicit JpegRowReader(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t natural_width_ = 0;
  std::int32_t natural_height_ = 0;
};

}  // namespace canvas
