#include "canvas/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/ui_font.h"

namespace canvas {

// A rendered glyph as DrawLine puts it down: coverage 0..255 per pixel.
struct CachedGlyph {
  bool loaded = false;  // false: the face has no such character; nothing drawn, no advance
  std::int32_t left = 0, top = 0, width = 0, rows = 0;
  std::int64_t advance = 0;
  std::vector<std::uint8_t> coverage;
};

// Every card draws the same few characters again: each is rendered once per
// height. Past this many the cache starts afresh, so odd texts cannot grow it.
constexpr std::size_t kMaxCachedGlyphs = 4096;

struct FontFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int current_height = -1;
  bool current_is_strike = false;
  std::unordered_map<std::uint64_t, CachedGlyph> glyphs;

  // The glyph of `ch` at the current height.
  const CachedGlyph& Glyph(char32_t ch) {
    const std::uint64_t key = (static_cast<std::uint64_t>(current_height) << 32) | ch;
    if (const auto found = glyphs.find(key); found != glyphs.end()) return found->second;
    if (glyphs.size() >= kMaxCachedGlyphs) glyphs.clear();
    CachedGlyph& glyph = glyphs[key];
    // Outlines are anti-aliased: monochrome outlines lose thin strokes.
    const FT_Int32 load_flags = FT_LOAD_RENDER | (current_is_strike ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Char(face, ch, load_flags) != 0) return glyph;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    glyph.loaded = true;
    glyph.left = g->bitmap_left;
    glyph.top = g->bitmap_top;
    glyph.advance = (g->advance.x + 32) >> 6;
    const bool known_mode = bm.pixel_mode == FT_PIXEL_MODE_MONO || bm.pixel_mode == FT_PIXEL_MODE_GRAY;
    glyph.width = known_mode ? static_cast<std::int32_t>(bm.width) : 0;
    glyph.rows = known_mode ? static_cast<std::int32_t>(bm.rows) : 0;
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
    for (std::int32_t row = 0; row < glyph.rows; ++row) {
      const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
      std::uint8_t* dst = glyph.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(glyph.width);
      for (std::int32_t col = 0; col < glyph.width; ++col)
        dst[col] = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] & (0x80u >> (col & 7))) ? 255 : 0) : src[col];
    }
    return glyph;
  }

  // Selects the strike for this height if the face has one, else scales the
  // outlines. Returns false when the face cannot be sized.
  bool SetHeight(int pixel_height) {
    if (!face) return false;
    if (pixel_height == current_height) return true;
    current_is_strike = false;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
      if ((face->available_sizes[i].y_ppem + 32) / 64 == pixel_height && FT_Select_Size(face, i) == 0) {
        current_is_strike = true;
        break;
      }
    }
    if (!current_is_strike && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_height)) != 0) return false;
    current_height = pixel_height;
    return true;
  }
};

FontFace OpenUiFont() {
  const platform::FontLocation& font = platform::DefaultUiFont();
  return FontFace(font.path, font.face_index);
}

FontFace::FontFace(const std::string& path, int face_index) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    impl_->library = nullptr;
    return;
  }
  if (path.empty() || FT_New_Face(impl_->library, path.c_str(), face_index, &impl_->face) != 0) impl_->face = nullptr;
}

FontFace::~FontFace() {
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool FontFace::Usable() const { return impl_->face != nullptr; }

static int EffectiveHeight(int pixel_height) { return pixel_height > 0 ? pixel_height : FontFace::kDefaultPixelHeight; }

bool FontFace::HasStrike(int pixel_height) {
  return impl_->SetHeight(EffectiveHeight(pixel_height)) && impl_->current_is_strike;
}

int FontFace::LineHeight(int pixel_height) {
  const int h = EffectiveHeight(pixel_height);
  if (!impl_->SetHeight(h)) return h;
  const FT_Size_Metrics& m = impl_->face->size->metrics;
  return static_cast<int>(((m.ascender + 63) >> 6) + ((-m.descender + 63) >> 6));
}

void FontFace::DrawLine(std::u32string_view text, int pixel_height, std::int32_t x, std::int32_t y, Rgb color,
                        RgbSurface surface, int scale) {
  const int h = EffectiveHeight(pixel_height);
  if (!impl_->SetHeight(h)) return;
  const FT_Face face = impl_->face;
  const std::int64_t baseline = static_cast<std::int64_t>(y) + scale * ((face->size->metrics.ascender + 63) >> 6);
  // Where each glyph goes at a larger scale: its box and advance at the
  // layout height, times the scale, so each glyph covers what it covers on
  // the 1x card whatever the two sizes' own metrics say.
  struct Placement {
    bool loaded;
    std::int64_t left, top, width, rows, advance;
  };
  std::vector<Placement> placements;
  if (scale > 1) {
    placements.reserve(text.size());
    for (char32_t ch : text) {
      const CachedGlyph& g = impl_->Glyph(ch);
      placements.push_back(Placement{g.loaded, std::int64_t{g.left} * scale, std::int64_t{g.top} * scale,
                                     std::int64_t{g.width} * scale, std::int64_t{g.rows} * scale, g.advance * scale});
    }
    if (!impl_->SetHeight(h * scale)) return;
  }
  std::int64_t pen_x = x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (pen_x >= surface.width) break;  // the rest is cut off at the right edge
    const CachedGlyph& g = impl_->Glyph(text[i]);
    if (!g.loaded) continue;
    const bool placed = scale > 1 && placements[i].loaded;
    std::int64_t left = pen_x + g.left;
    std::int64_t top = baseline - g.top;
    if (placed && placements[i].width > 0) {
      // Centred on where the layout size's glyph lies: the two sizes' glyphs
      // are drawn apart (a bitmap strike and outlines) and differ in width.
      const Placement& p = placements[i];
      left = pen_x + p.left + (p.width - g.width) / 2;
      top = baseline - p.top + (p.rows - g.rows) / 2;
    }
    for (std::int32_t row = 0; row < g.rows; ++row) {
      const std::int64_t py = top + row;
      if (py < 0 || py >= surface.height) continue;
      const std::uint8_t* src = g.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width);
      std::uint8_t* dst_row =
          surface.pixels + static_cast<std::size_t>(py) * static_cast<std::size_t>(surface.width) * 3;
      for (std::int32_t col = 0; col < g.width; ++col) {
        const std::int64_t px = left + col;
        if (px < 0 || px >= surface.width) continue;
        const unsigned coverage = src[col];
        if (coverage == 0) continue;
        std::uint8_t* p = dst_row + static_cast<std::size_t>(px) * 3;
        if (coverage == 255) {  // every pixel of a bitmap strike
          p[0] = color.r;
          p[1] = color.g;
          p[2] = color.b;
          continue;
        }
        const unsigned inv = 255u - coverage;
        p[0] = static_cast<std::uint8_t>((color.r * coverage + p[0] * inv + 127) / 255);
        p[1] = static_cast<std::uint8_t>((color.g * coverage + p[1] * inv + 127) / 255);
        p[2] = static_cast<std::uint8_t>((color.b * coverage + p[2] * inv + 127) / 255);
      }
    }
    // A character the layout size lacks but the larger one has is placed by the larger one.
    pen_x += placed ? placements[i].advance : g.advance;
  }
}

}  // namespace canvas
