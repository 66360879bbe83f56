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

Region Intersect(Region a, Region b) {
  const std::int64_t x0 = std::max<std::int64_t>(a.x, b.x);
  const std::int64_t y0 = std::max<std::int64_t>(a.y, b.y);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return Region{};
  return Region{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
                static_cast<std::int32_t>(y1 - y0)};
}

// How a picture's pixels look when drawn: 3 channels (RGB) or 4 (RGB
// premultiplied by opacity, for pictures with a mask or alpha).
int DrawChannels(const DecodedPicture& p) { return p.HasTransparency() ? 4 : 3; }

// Source row y as DrawChannels(p) channels, in `scratch` (width*4 bytes) or
// inside the picture; `columns` as for RgbRow.
const std::uint8_t* DrawRow(const DecodedPicture& p, std::int32_t y, std::uint8_t* scratch, BilevelColors bilevel,
                            std::int32_t columns = 0) {
  if (!p.HasTransparency()) return p.RgbRow(y, scratch, bilevel, columns);
  const auto w = static_cast<std::size_t>(p.width);
  const std::uint8_t* rgb = p.RgbRow(y, scratch, bilevel);
  if (p.HasAlpha()) {
    const std::uint8_t* alpha = p.AlphaRow(y);
    for (std::size_t x = 0; x < w; ++x) {
      const unsigned a = alpha[x];
      scratch[x * 4] = static_cast<std::uint8_t>((rgb[x * 3] * a + 127) / 255);
      scratch[x * 4 + 1] = static_cast<std::uint8_t>((rgb[x * 3 + 1] * a + 127) / 255);
      scratch[x * 4 + 2] = static_cast<std::uint8_t>((rgb[x * 3 + 2] * a + 127) / 255);
      scratch[x * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    return scratch;
  }
  const std::uint8_t* mask = p.MaskRow(y);
  // A masked picture holds RGB, so `rgb` points into it, not into `scratch`.
  for (std::size_t x = 0; x < w; ++x) {
    const bool opaque = mask[x] == 0;
    const std::uint8_t r = rgb[x * 3], g = rgb[x * 3 + 1], b = rgb[x * 3 + 2];
    scratch[x * 4] = opaque ? r : 0;
    scratch[x * 4 + 1] = opaque ? g : 0;
    scratch[x * 4 + 2] = opaque ? b : 0;
    scratch[x * 4 + 3] = opaque ? 255 : 0;
  }
  return scratch;
}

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
  if (bytes != background_bytes_ || background_pixels_.empty()) {
    background_bytes_ = std::move(bytes);
    background_failed_ = false;
    decoded_background_.reset();
    background_pixels_.clear();
  }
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
      font.DrawLine(line, pixel_height_, left, static_cast<std::int32_t>(line_y), color,
                    RgbSurface{pixels_.data(), Width(), Height()}, scale_);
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
  BlendScaled(picture, r.x, r.y, r.width, r.height, false, WholeArea(),
              FitWindow(fit_, picture.width, picture.height, r.width, r.height));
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
  const std::unique_ptr<JpegRowReader> reader =
      JpegRowReader::OpenShrunk(bytes, ByteSource{}, kShrinkMargin * r.width, kShrinkMargin * r.height);
  if (reader) DrawJpegRows(*reader, r.x, r.y, r.width, r.height, nullptr);
}

ErrorOr<void> CardCanvas::DrawPictureFrom(const ByteSource& read, std::int32_t card_x, std::int32_t card_y,
                                          std::int32_t card_width, std::int32_t card_height,
                                          std::string_view identity) {
  // The JPEG paths below work in device pixels; other pictures go through
  // DrawPicture, which takes card pixels.
  const Region rectangle = DeviceRegion(Region{card_x, card_y, card_width, card_height});
  const std::int32_t x = rectangle.x, y = rectangle.y, width = rectangle.width, height = rectangle.height;
  const auto same = [&](Region r) { return r.x == x && r.y == y && r.width == width && r.height == height; };
  if (!identity.empty() && remembered_.identity == identity && same(remembered_.rectangle) && remembered_.fit == fit_) {
    if (remembered_.refusal) return Error{remembered_.refusal};
    const Region target = Intersect(rectangle, WholeArea());
    const std::size_t shown_row = static_cast<std::size_t>(target.width) * 3;
    for (std::int32_t r = 0; r < target.height; ++r)
      std::copy_n(remembered_.shown.data() + static_cast<std::size_t>(r) * shown_row, shown_row,
                  pixels_.data() + (static_cast<std::size_t>(target.y + r) * static_cast<std::size_t>(Width()) +
                                    static_cast<std::size_t>(target.x)) *
                                       3);
    Changed();
    return {};
  }
  remembered_ = {};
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
    const char* refusal = nullptr;
    const std::unique_ptr<JpegRowReader> reader =
        JpegRowReader::OpenShrunk(start, read, kShrinkMargin * width, kShrinkMargin * height, &refusal);
    if (reader) refusal = DrawJpegRows(*reader, x, y, width, height, identity.empty() ? nullptr : &remembered_.shown);
    if (!identity.empty()) {
      remembered_.identity = std::string(identity);
      remembered_.rectangle = rectangle;
      remembered_.fit = fit_;
      remembered_.refusal = refusal;
    }
    if (refusal) return Error{refusal};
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

const char* CardCanvas::DrawJpegRows(JpegRowReader& reader, std::int32_t x, std::int32_t y, std::int32_t width,
                                     std::int32_t height, std::vector<std::uint8_t>* keep) {
  const Region target = Intersect(Region{x, y, width, height}, WholeArea());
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
  for (std::int32_t r = 0; r < target.height; ++r)
    std::copy_n(shown.get() + static_cast<std::size_t>(r) * shown_row, shown_row,
                pixels_.data() + (static_cast<std::size_t>(target.y + r) * static_cast<std::size_t>(Width()) +
                                  static_cast<std::size_t>(target.x)) *
                                     3);
  if (keep) keep->assign(shown.get(), shown.get() + shown_size);
  Changed();
  return nullptr;
}

void CardCanvas::BlendScaled(const DecodedPicture& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, bool as_background, Region clip, PictureWindow source) {
  const Region target = Intersect(Region{x, y, width, height}, clip);
  if (target.width == 0) return;
  // A bilevel picture (1-bit PCX) shows 0 white and 1 in the background colour as an avatar,
  // but black and white as a background.
  const BilevelColors bilevel = as_background ? BilevelColors{Rgb{0, 0, 0}, Rgb{255, 255, 255}}
                                              : BilevelColors{Rgb{255, 255, 255}, RgbFromColorRef(background_color_)};
  const int channels = DrawChannels(picture);
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(picture.width) * 4);
  const bool whole = source.width == picture.width && source.height == picture.height;
  // A row of the window starts this far into a row of the picture.
  const std::size_t skip = static_cast<std::size_t>(source.x) * static_cast<std::size_t>(channels);

  auto put_row = [&](std::int32_t ty, const std::uint8_t* row) {
    const std::int64_t cy = std::int64_t{y} + ty;
    if (cy < target.y || cy >= std::int64_t{target.y} + target.height) return;
    std::uint8_t* dst = pixels_.data() + static_cast<std::size_t>(cy) * static_cast<std::size_t>(Width()) * 3;
    if (channels == 3) {
      std::copy_n(row + static_cast<std::size_t>(target.x - x) * 3, static_cast<std::size_t>(target.width) * 3,
                  dst + static_cast<std::size_t>(target.x) * 3);
      return;
    }
    for (std::int32_t cx = target.x; cx < target.x + target.width; ++cx) {
      const std::uint8_t* s = row + static_cast<std::size_t>(cx - x) * 4;
      std::uint8_t* d = dst + static_cast<std::size_t>(cx) * 3;
      // Premultiplied: where the mask made the pixel transparent the canvas
      // stays, and partly transparent pixels blend with it.
      const unsigned keep = 255u - s[3];
      d[0] = static_cast<std::uint8_t>(s[0] + (d[0] * keep + 127) / 255);
      d[1] = static_cast<std::uint8_t>(s[1] + (d[1] * keep + 127) / 255);
      d[2] = static_cast<std::uint8_t>(s[2] + (d[2] * keep + 127) / 255);
    }
  };

  if (width == source.width && height == source.height) {
    // Natural size: a plain copy of the rows that show, as far as they show.
    const std::int32_t columns = source.x + target.x + target.width - x;
    for (std::int32_t cy = target.y; cy < target.y + target.height; ++cy)
      put_row(cy - y, DrawRow(picture, source.y + cy - y, scratch.data(), bilevel, columns) + skip);
    return;
  }
  if (picture.held_part) return BlendScaledHeldPart(picture, x, y, width, height, bilevel, target, source);
  if (whole) {
    ScaleByAreaAveraging(
        picture.width, picture.height, channels,
        [&](std::int32_t sy, std::uint8_t* buffer) { return DrawRow(picture, sy, buffer, bilevel); }, width, height,
        put_row);
    return;
  }
  // The scaler's row buffer holds only the window's width: rows are made in `scratch`.
  ScaleByAreaAveraging(
      source.width, source.height, channels,
      [&](std::int32_t sy, std::uint8_t*) {
        return DrawRow(picture, source.y + sy, scratch.data(), bilevel, source.x + source.width) + skip;
      },
      width, height, put_row);
}

// A picture that holds only its top-left part and shows one colour elsewhere:
// the area average of a region of one colour is that colour, so the target
// takes the fill, and only the target pixels that see held pixels are scaled,
// from the few source pixels under them. The weights are those of the whole
// picture, so every pixel comes out as scaling it all would give.
void CardCanvas::BlendScaledHeldPart(const DecodedPicture& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                                     std::int32_t height, BilevelColors bilevel, Region target, PictureWindow source) {
  const Rgb fill = picture.held_part->fill;
  for (std::int32_t cy = target.y; cy < target.y + target.height; ++cy) {
    std::uint8_t* p =
        pixels_.data() +
        (static_cast<std::size_t>(cy) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(target.x)) * 3;
    for (std::int32_t cx = 0; cx < target.width; ++cx, p += 3) {
      p[0] = fill.r;
      p[1] = fill.g;
      p[2] = fill.b;
    }
  }
  // The held part within the window: at the window's top-left, when any of it is inside.
  const std::int32_t held_width = std::clamp(picture.HeldWidth() - source.x, 0, source.width);
  const std::int32_t held_height = std::clamp(picture.HeldHeight() - source.y, 0, source.height);
  if (held_width == 0 || held_height == 0) return;
  const ScaledCorner corner = CornerOfScaling(source.width, source.height, width, height, held_width, held_height);
  if (corner.target_columns == 0 || corner.target_rows == 0) return;
  // The part of the target rectangle that shows, within the corner.
  const Region shown = Intersect(target, Region{x, y, corner.target_columns, corner.target_rows});
  if (shown.width == 0) return;
  AreaScaler scaler(
      source.width, source.height, 3, width, height,
      [&](std::int32_t ty, const std::uint8_t* row) {
        const std::int64_t cy = std::int64_t{y} + ty;
        if (cy < shown.y || cy >= std::int64_t{shown.y} + shown.height) return;
        std::copy_n(row + static_cast<std::size_t>(shown.x - x) * 3, static_cast<std::size_t>(shown.width) * 3,
                    pixels_.data() + (static_cast<std::size_t>(cy) * static_cast<std::size_t>(Width()) +
                                      static_cast<std::size_t>(shown.x)) *
                                         3);
      },
      corner.source_columns);
  const std::int32_t columns = source.x + corner.source_columns;
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(columns) * 3);
  for (std::int32_t sy = 0; sy < corner.source_rows; ++sy)
    scaler.AddRow(picture.RgbRow(source.y + sy, scratch.data(), bilevel, columns) +
                  static_cast<std::size_t>(source.x) * 3);
}

void CardCanvas::PaintBackground(Region region) {
  const Region area = Intersect(DeviceRegion(region), WholeArea());
  if (area.width == 0) return;
  if (background_pixels_.empty()) RenderBackground();
  const std::size_t row = static_cast<std::size_t>(area.width) * 3;
  for (std::int32_t yy = area.y; yy < area.y + area.height; ++yy) {
    const std::size_t at =
        (static_cast<std::size_t>(yy) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(area.x)) * 3;
    std::copy_n(background_pixels_.data() + at, row, pixels_.data() + at);
  }
  Changed();
}

void CardCanvas::RenderBackground() {
  if (!background_bytes_.empty() && !background_failed_ && !decoded_background_) {
    ++background_decodes_;
    DecodeResult decoded = DecodePicture(background_bytes_);
    // Bytes that are no picture are not decoded again: neither by later
    // repaints nor when the same bytes are set again.
    if (decoded && decoded->Complete())
      decoded_background_ = std::move(*decoded);
    else
      background_failed_ = true;
  }
  // Painted into a fresh area that then becomes the background's pixels.
  std::vector<std::uint8_t> shown(pixels_.size());
  std::swap(shown, pixels_);
  // Tiles of an opaque picture cover the whole area; the colour shows only
  // without one, or through a picture's transparent pixels.
  const bool covered = decoded_background_ && DrawChannels(*decoded_background_) == 3;
  const Rgb fill = RgbFromColorRef(background_color_);
  for (std::size_t i = 0; !covered && i < pixels_.size(); i += 3) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
  }
  if (decoded_background_) {
    const DecodedPicture& bg = *decoded_background_;
    for (std::int64_t ty = 0; ty < Height(); ty += bg.height)
      for (std::int64_t tx = 0; tx < Width(); tx += bg.width)
        BlendScaled(bg, static_cast<std::int32_t>(tx), static_cast<std::int32_t>(ty), bg.width, bg.height, true,
                    WholeArea(), PictureWindow{0, 0, bg.width, bg.height});
  }
  background_pixels_ = std::move(pixels_);
  pixels_ = std::move(shown);
}

}  // namespace canvas
