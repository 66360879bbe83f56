#include "canvas/card_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "canvas/area_scaler.h"
#include "canvas/code_points.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/formats/jpeg_row_reader.h"
#include "canvas/orientation.h"
#include "canvas/picture_blend.h"
#include "platform/gbk.h"

namespace canvas {
namespace {

// Larger target rectangles than this are not drawn; the card never asks for them.
constexpr std::int32_t kMaxTargetSize = 1 << 16;
// A JPEG shrunk while it decodes keeps at least this many of its pixels per
// target pixel each way, so the area average over them stays close to the
// full picture's.
constexpr std::int32_t kShrinkMargin = 2;
// Pieces in which a picture is read when it is not in memory.
constexpr std::size_t kReadChunk = std::size_t{1} << 16;

bool TargetAllowed(std::int32_t width, std::int32_t height) {
  return width > 0 && height > 0 && width <= kMaxTargetSize && height <= kMaxTargetSize;
}

// The least size a picture shrunk while it decodes keeps for a rectangle
// side; 0 (no shrinking) for a side that is not drawn.
std::int32_t ShrinkFloor(std::int32_t side) { return side > 0 && side <= kMaxTargetSize ? kShrinkMargin * side : 0; }

// A turned photo's rows are the stored picture's columns: the rows (already
// shrunk, so a few MiB at most) are gathered and turned, then the window of
// the picture as shown is scaled.
const char* AddOrientedRows(JpegRowReader& reader, PictureWindow window, AreaScaler& scaler) {
  if (!PictureSizeAllowed(reader.Width(), reader.Height(), 3)) return "JPEG: turned picture too large to hold";
  const auto stride = static_cast<std::size_t>(reader.Width()) * 3;
  std::vector<std::uint8_t> stored(stride * static_cast<std::size_t>(reader.Height()));
  for (std::int32_t sy = 0; sy < reader.Height(); ++sy)
    if (!reader.ReadRow(stored.data() + static_cast<std::size_t>(sy) * stride))
      return "JPEG: the data breaks off in an error";
  const int orientation = reader.Orientation();
  const std::vector<std::uint8_t> shown = OrientPixels(stored, reader.Width(), reader.Height(), 3, orientation);
  const std::int32_t shown_width = SwapsAxes(orientation) ? reader.Height() : reader.Width();
  const auto shown_stride = static_cast<std::size_t>(shown_width) * 3;
  for (std::int32_t y = window.y; y < window.y + window.height; ++y)
    scaler.AddRow(shown.data() + static_cast<std::size_t>(y) * shown_stride + static_cast<std::size_t>(window.x) * 3);
  return nullptr;
}

}  // namespace

CardCanvas::CardCanvas(FontFace& font, PictureBytes background, int dpi, int scale)
    : font_(&font), dpi_(dpi), scale_(std::clamp(scale, 1, kMaxScale)) {
  pixels_.resize(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()) * 3);
  SetBackgroundPicture(std::move(background));
}

std::int32_t CardCanvas::Device(std::int32_t v) const {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{v} * scale_, INT32_MIN, INT32_MAX));
}

Region CardCanvas::DeviceRegion(Region r) const {
  return Region{Device(r.x), Device(r.y), Device(r.width), Device(r.height)};
}

int CardCanvas::PixelHeightForPoints(std::int32_t points, int dpi) {
  if (points <= 0) return 0;
  const double exact = static_cast<double>(points) * dpi / 72.0;
  return static_cast<int>(std::floor(exact + 0.5));
}

void CardCanvas::SetBackgroundPicture(PictureBytes bytes) {
  background_.Set(std::move(bytes));
  PaintBackground(Region{0, 0, kWidth, kHeight});
}

void CardCanvas::SetFontSize(std::int32_t points) { pixel_height_ = PixelHeightForPoints(points, dpi_); }

void CardCanvas::SetTextColor(ColorRef color) { text_color_ = color; }

Rgb CardCanvas::PixelAt(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return Rgb{};
  const std::uint8_t* p =
      pixels_.data() +
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)) * 3;
  return Rgb{p[0], p[1], p[2]};
}

void CardCanvas::Changed() {
  if (listener_) listener_();
}

void CardCanvas::WriteTextAt(std::int32_t x, std::int32_t y, std::string_view gbk_text) {
  if (gbk_text.empty()) return;
  FontFace& font = *font_;
  // Lines step as they do on the 1x card, so that every scale keeps the layout;
  // the glyphs themselves are rendered at the scaled height (see DrawLine).
  const std::int64_t line_step = std::int64_t{scale_} * (font.LineHeight(pixel_height_) + 2);
  const Rgb color = RgbFromColorRef(text_color_);
  const std::int32_t left = Device(x);
  std::int64_t line_y = Device(y);
  std::size_t pos = 0;
  while (pos <= gbk_text.size()) {
    std::size_t end = gbk_text.find_first_of("\r\n", pos);
    const bool last = end == std::string_view::npos;
    if (last) end = gbk_text.size();
    if (end > pos && line_y < Height() && line_y > -4 * line_step - 1024) {
      const std::u32string line = CodePoints(platform::Utf8FromGbk(gbk_text.substr(pos, end - pos)));
      font.DrawLine(line, pixel_height_, left, static_cast<std::int32_t>(line_y), color, Surface(), scale_);
    }
    if (last) break;
    // CR LF (and LF LF) count as one line end.
    pos = end + 1;
    if (pos < gbk_text.size() && gbk_text[pos] == '\n') ++pos;
    line_y += line_step;
    if (pos == gbk_text.size()) break;
  }
  Changed();
}

void CardCanvas::DrawPicture(const DecodedPicture& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
  if (!picture.Complete()) return;
  const Region r = DeviceRegion(Region{x, y, width, height});
  if (!TargetAllowed(r.width, r.height)) return;
  // A 1-bit picture (PCX) shows 0 white and 1 in the background colour.
  DrawPictureScaled(Surface(), picture, r, FitWindow(fit_, picture.width, picture.height, r.width, r.height),
                    BilevelColors{Rgb{255, 255, 255}, RgbFromColorRef(background_color_)});
  Changed();
}

void CardCanvas::DrawPicture(const DecodeResult& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
  if (picture) DrawPicture(*picture, x, y, width, height);
}

void CardCanvas::DrawPictureBytes(ByteSpan bytes, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height) {
  const Region r = DeviceRegion(Region{x, y, width, height});
  if (IdentifyPictureFormat(bytes) != PictureFormat::Jpeg)
    return DrawPicture(DecodePictureToDraw(bytes, ShrinkFloor(r.width), ShrinkFloor(r.height)), x, y, width, height);
  if (!TargetAllowed(r.width, r.height)) return;
  ErrorOr<JpegRowReader> reader =
      JpegRowReader::OpenShrunk(bytes, ByteSource{}, kShrinkMargin * r.width, kShrinkMargin * r.height);
  if (reader) DrawJpegRows(*reader, r, nullptr);
}

ErrorOr<void> CardCanvas::DrawPictureFrom(const ByteSource& read, std::int32_t card_x, std::int32_t card_y,
                                          std::int32_t card_width, std::int32_t card_height,
                                          std::string_view identity) {
  // The JPEG paths below work in device pixels; other pictures go through
  // DrawPicture, which takes card pixels.
  const Region rectangle = DeviceRegion(Region{card_x, card_y, card_width, card_height});
  const std::int32_t width = rectangle.width, height = rectangle.height;
  if (const RememberedPicture::Shown* shown = remembered_.Find(identity, rectangle, fit_)) {
    if (shown->refusal) return Error{*shown->refusal};
    Surface().PutRows(Intersect(rectangle, WholeArea()), shown->pixels.data());
    Changed();
    return {};
  }
  remembered_.Forget();
  // Enough of the start to know the kind of picture (left uninitialised:
  // a small avatar costs less than clearing the buffer would).
  const auto head = std::make_unique_for_overwrite<std::uint8_t[]>(kReadChunk);
  std::size_t got = 0;
  while (read && got < kIdentifyBytes) {
    const std::size_t n = std::min(read(head.get() + got, kReadChunk - got), kReadChunk - got);
    if (n == 0) break;
    got += n;
  }
  if (got == 0) return Error{"empty file"};
  const ByteSpan start(head.get(), got);
  if (IdentifyPictureFormat(start) == PictureFormat::Jpeg) {
    if (!TargetAllowed(width, height)) return Error{"no room to draw in"};
    RememberedPicture::Shown shown;
    ErrorOr<JpegRowReader> reader =
        JpegRowReader::OpenShrunk(start, read, kShrinkMargin * width, kShrinkMargin * height);
    if (!reader)
      shown.refusal = reader.Reason();
    else if (const char* failed = DrawJpegRows(*reader, rectangle, identity.empty() ? nullptr : &shown.pixels))
      shown.refusal = failed;
    std::optional<std::string> refusal = shown.refusal;
    remembered_.Remember(identity, rectangle, fit_, std::move(shown));
    if (refusal) return Error{*std::move(refusal)};
    return {};
  }
  // Other kinds are decoded whole, so the file is held whole.
  PictureBytes bytes(start.begin(), start.end());
  while (read) {
    if (bytes.size() >= kMaxHeldFileBytes) return Error{"larger than a picture file held in memory may be"};
    const std::size_t before = bytes.size();
    bytes.resize(std::min(before + kReadChunk, kMaxHeldFileBytes));
    const std::size_t n = std::min(read(bytes.data() + before, bytes.size() - before), bytes.size() - before);
    bytes.resize(before + n);
    if (n == 0) break;
  }
  // A kind that shrinks while it decodes (WebP) comes out no smaller than twice the rectangle.
  const DecodeResult picture = DecodePictureToDraw(bytes, ShrinkFloor(width), ShrinkFloor(height));
  if (!picture) return Error{picture.Reason()};
  if (!picture->Complete()) return Error{"picture incomplete"};
  if (!TargetAllowed(width, height)) return Error{"no room to draw in"};
  DrawPicture(*picture, card_x, card_y, card_width, card_height);
  return {};
}

const char* CardCanvas::DrawJpegRows(JpegRowReader& reader, Region rectangle, std::vector<std::uint8_t>* keep) {
  const std::int32_t x = rectangle.x, y = rectangle.y, width = rectangle.width, height = rectangle.height;
  const Region target = Intersect(rectangle, WholeArea());
  // The scaled rows wait here until the whole picture has decoded.
  const std::size_t shown_row = static_cast<std::size_t>(target.width) * 3;
  const std::size_t shown_size = shown_row * static_cast<std::size_t>(target.height);
  const auto shown = std::make_unique_for_overwrite<std::uint8_t[]>(shown_size);
  // The picture as shown: a quarter turn shows the stored rows as columns.
  const int orientation = reader.Orientation();
  const bool turned = SwapsAxes(orientation);
  const PictureWindow source = FitWindowAtSize(fit_, turned ? reader.NaturalHeight() : reader.NaturalWidth(),
                                               turned ? reader.NaturalWidth() : reader.NaturalHeight(),
                                               turned ? reader.Height() : reader.Width(),
                                               turned ? reader.Width() : reader.Height(), width, height);
  AreaScaler scaler(source.width, source.height, 3, width, height, [&](std::int32_t ty, const std::uint8_t* row) {
    const std::int64_t cy = std::int64_t{y} + ty;
    if (cy < target.y || cy >= std::int64_t{target.y} + target.height) return;
    std::copy_n(row + static_cast<std::size_t>(target.x - x) * 3, shown_row,
                shown.get() + static_cast<std::size_t>(cy - target.y) * shown_row);
  });
  // libjpeg-turbo writes a row that starts on a 16-byte boundary with
  // non-temporal stores, which go around the cache, and the scaler reads each
  // row straight back: the row starts one byte off the boundary. (Doing so
  // halves the time a small avatar takes.)
  const auto line = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(reader.Width()) * 3 + 1);
  std::uint8_t* const row = line.get() + (reinterpret_cast<std::uintptr_t>(line.get()) % 16 == 0 ? 1 : 0);
  if (orientation == kOrientationAsStored) {
    for (std::int32_t sy = 0; sy < reader.Height(); ++sy) {
      if (!reader.ReadRow(row)) return "JPEG: the data breaks off in an error";
      // Rows outside the window are still decoded: the whole file has to be sound.
      if (sy >= source.y && sy - source.y < source.height) scaler.AddRow(row + static_cast<std::size_t>(source.x) * 3);
    }
  } else if (const char* refusal = AddOrientedRows(reader, source, scaler)) {
    return refusal;
  }
  if (!reader.Finish()) return "JPEG: the data ends in an error";
  Surface().PutRows(target, shown.get());
  if (keep) keep->assign(shown.get(), shown.get() + shown_size);
  Changed();
  return nullptr;
}

void CardCanvas::PaintBackground(Region region) {
  const Region area = Intersect(DeviceRegion(region), WholeArea());
  if (area.width == 0) return;
  const std::vector<std::uint8_t>& background = background_.Pixels(Width(), Height(), background_color_);
  const std::size_t row = static_cast<std::size_t>(area.width) * 3;
  for (std::int32_t yy = area.y; yy < area.y + area.height; ++yy) {
    const std::size_t at =
        (static_cast<std::size_t>(yy) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(area.x)) * 3;
    std::copy_n(background.data() + at, row, pixels_.data() + at);
  }
  Changed();
}

}  // namespace canvas
