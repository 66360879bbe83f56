#include "canvas/picture_blend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/area_scaler.h"

namespace canvas {

bool DrawsOpaque(const DecodedPicture& picture) { return !picture.HasTransparency(); }

namespace {

// How a picture's pixels look when drawn: 3 channels (RGB) or 4 (RGB
// premultiplied by opacity, for pictures with a mask or alpha).
int DrawChannels(const DecodedPicture& p) { return DrawsOpaque(p) ? 3 : 4; }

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

// A picture that holds only its top-left part and shows one colour elsewhere:
// the area average of a region of one colour is that colour, so the target
// takes the fill, and only the target pixels that see held pixels are scaled,
// from the few source pixels under them. The weights are those of the whole
// picture, so every pixel comes out as scaling it all would give.
void DrawHeldPartScaled(RgbSurface surface, const DecodedPicture& picture, Region rectangle, BilevelColors bilevel,
                        Region target, PictureWindow source) {
  const std::int32_t x = rectangle.x, y = rectangle.y, width = rectangle.width, height = rectangle.height;
  const Rgb fill = picture.held_part->fill;
  for (std::int32_t cy = target.y; cy < target.y + target.height; ++cy) {
    std::uint8_t* p = surface.At(target.x, cy);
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
                    surface.At(shown.x, static_cast<std::int32_t>(cy)));
      },
      corner.source_columns);
  const std::int32_t columns = source.x + corner.source_columns;
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(columns) * 3);
  for (std::int32_t sy = 0; sy < corner.source_rows; ++sy)
    scaler.AddRow(picture.RgbRow(source.y + sy, scratch.data(), bilevel, columns) +
                  static_cast<std::size_t>(source.x) * 3);
}

}  // namespace

void DrawPictureScaled(RgbSurface surface, const DecodedPicture& picture, Region rectangle, PictureWindow source,
                       BilevelColors bilevel) {
  const std::int32_t x = rectangle.x, y = rectangle.y, width = rectangle.width, height = rectangle.height;
  const Region target = Intersect(rectangle, Region{0, 0, surface.width, surface.height});
  if (target.width == 0) return;
  const int channels = DrawChannels(picture);
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(picture.width) * 4);
  const bool whole = source.width == picture.width && source.height == picture.height;
  // A row of the window starts this far into a row of the picture.
  const std::size_t skip = static_cast<std::size_t>(source.x) * static_cast<std::size_t>(channels);

  auto put_row = [&](std::int32_t ty, const std::uint8_t* row) {
    const std::int64_t cy = std::int64_t{y} + ty;
    if (cy < target.y || cy >= std::int64_t{target.y} + target.height) return;
    std::uint8_t* dst = surface.At(0, static_cast<std::int32_t>(cy));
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
  if (picture.held_part) return DrawHeldPartScaled(surface, picture, rectangle, bilevel, target, source);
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

}  // namespace canvas
