#pragma once
// The card's drawing surface: a 273 x 159 RGB area with a background picture,
// a font and a text colour. It keeps what is drawn on it, so a window repaint
// shows the card as composed and a snapshot saves what the user sees.
//
// A canvas made at scale 2 or 3 holds that many device pixels per card pixel
// each way, for screens and phones that show pictures that dense. Callers
// still place everything in card pixels; the canvas scales positions, sizes,
// font heights and clipping itself, so one composition serves every scale.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "canvas/background_picture.h"
#include "canvas/color.h"
#include "canvas/error_or.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_result.h"
#include "canvas/formats/jpeg_row_reader.h"
#include "canvas/picture.h"
#include "canvas/picture_fit.h"
#include "canvas/remembered_picture.h"
#include "canvas/rgb_area.h"

namespace canvas {

class CardCanvas {
 public:
  static constexpr std::int32_t kWidth = 273;
  static constexpr std::int32_t kHeight = 159;
  // Stand-in for the system's button-face colour.
  static constexpr ColorRef kButtonFaceColor = 0xF0F0F0;

  static constexpr int kMaxScale = 3;

  // `font` writes the texts: it is the caller's, must outlive the canvas and
  // serves the thread that draws on it. `background` is the picture it
  // starts with; `dpi` turns points into pixels; `scale` (1 to kMaxScale;
  // others are taken as the nearest) is the device pixels per card pixel. It
  // never changes: a canvas of another scale is another canvas.
  explicit CardCanvas(FontFace& font, PictureBytes background = {}, int dpi = 96, int scale = 1);

  // The face the texts are written in: a canvas of the same card at another
  // scale, drawn on the same thread, takes the same.
  FontFace& Font() const { return *font_; }
  int Scale() const { return scale_; }
  // The dpi font sizes are worked out at: a canvas of the same card at
  // another scale takes the same.
  int Dpi() const { return dpi_; }
  // The size in device pixels: kWidth and kHeight times the scale.
  std::int32_t Width() const { return kWidth * scale_; }
  std::int32_t Height() const { return kHeight * scale_; }

  // Keeps a copy of the bytes (empty removes the picture) and repaints the
  // whole area from it at once: everything drawn before is gone. The bytes
  // are decoded once; setting the same bytes again reuses that. The picture
  // is tiled at its natural size in device pixels: a canvas at scale 2 wants
  // a background drawn at twice the size.
  void SetBackgroundPicture(PictureBytes bytes);
  void SetFontSize(std::int32_t points);
  void SetTextColor(ColorRef color);
  // How the picture drawing operations below put a picture into their
  // rectangle: stretched (the start) or cropped to fill it. Affects pictures
  // drawn afterwards only.
  void SetPictureFit(PictureFit fit) { fit_ = fit; }
  PictureFit Fit() const { return fit_; }
  void WriteTextAt(std::int32_t x, std::int32_t y, std::string_view gbk_text);
  // Scales the picture into the rectangle, as the fit says; a picture that is not whole, or
  // a failed decoding, draws nothing.
  void DrawPicture(const DecodedPicture& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height);
  void DrawPicture(const DecodeResult& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height);
  // Decodes `bytes` and draws the picture as DrawPicture(DecodePicture(bytes))
  // would. A JPEG goes from the decoder into the scaler row by row, so its
  // decoded picture is never held whole; one that fails part-way draws nothing.
  // A JPEG much larger than the rectangle is shrunk while it decodes (to no
  // less than twice the rectangle each way), then area-averaged as any other.
  void DrawPictureBytes(ByteSpan bytes, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  // The same for a picture read as it is decoded (a file): a JPEG is never
  // held whole, whatever its size; any other picture is gathered whole, up to
  // kMaxHeldFileBytes. Fails with why nothing was drawn.
  // With an `identity` (the file's, unchanged as long as the file is), a
  // JPEG is remembered as it was drawn: drawing the same identity into the
  // same rectangle with the same fit again shows it without reading or
  // decoding anything.
  // Every key in the avatar path box composes the card, and a large photo
  // takes a good part of a second to decode.
  ErrorOr<void> DrawPictureFrom(const ByteSource& read, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, std::string_view identity = {});
  static constexpr std::size_t kMaxHeldFileBytes = kMaxPictureBytes;
  // Paints the background (picture tiled from the top-left, or the
  // background colour) over the region, wiping what was drawn there.
  void PaintBackground(Region region);

  // Whether the background bytes decoded into a picture.
  bool HasBackgroundPicture() const { return background_.HasPicture(); }

  // Pixels: Height() rows of Width()*3 bytes (red, green, blue), top row first.
  const std::uint8_t* Pixels() const { return pixels_.data(); }
  // The pixel at (x, y) in device pixels.
  Rgb PixelAt(std::int32_t x, std::int32_t y) const;

  // Called after every change of the pixels (the window repaints its view).
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // Pixel height for a size in points at this dpi: rounded, halves away
  // from zero; negative sizes count as 0, which means the font's default.
  static int PixelHeightForPoints(std::int32_t points, int dpi);

 private:
  void Changed();
  // A position or size in card pixels as device pixels.
  std::int32_t Device(std::int32_t v) const;
  Region DeviceRegion(Region r) const;
  Region WholeArea() const { return Region{0, 0, Width(), Height()}; }
  RgbSurface Surface() { return RgbSurface{pixels_.data(), Width(), Height()}; }
  // Draws the JPEG into the rectangle (device pixels) once it has decoded
  // whole; fails with why nothing was drawn. `keep` receives the rows that
  // show.
  const char* DrawJpegRows(JpegRowReader& reader, Region rectangle, std::vector<std::uint8_t>* keep);

  FontFace* font_;  // never null; a pointer so that canvases can be assigned
  std::vector<std::uint8_t> pixels_;
  BackgroundPicture background_;
  RememberedPicture remembered_;
  ColorRef background_color_ = kButtonFaceColor;
  int dpi_;
  int scale_;
  int pixel_height_ = 0;  // 0: the font's default
  ColorRef text_color_ = 0x000000;
  PictureFit fit_ = PictureFit::Stretch;
  std::function<void()> listener_;
};

}  // namespace canvas
