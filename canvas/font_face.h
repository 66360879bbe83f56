#pragma once
// The UI font, rendered with FreeType. Whoever composes cards opens a face
// and hands it to the canvases it draws on.
#include <cstdint>
#include <memory>
#include <string_view>

#include "canvas/picture.h"
#include "canvas/rgb_area.h"

namespace canvas {

// A face serves one thread at a time: FreeType faces are not safe to share
// between threads, and a face takes no lock. Threads that compose at once
// (batch jobs, server workers) each open their own, once, and keep it from
// card to card: opening one reads the font file's tables. A face stays where
// it was opened (canvases keep a reference to it).
class FontFace {
 public:
  // Opens face `face_index` of the file; an unusable file gives a face that
  // draws nothing.
  FontFace(const std::string& path, int face_index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool Usable() const;

  // The height used when a size leaves it to the font.
  static constexpr int kDefaultPixelHeight = 12;

  // Ascender plus descender at this character height, in pixels.
  int LineHeight(int pixel_height);

  // Draws one line of text with the top-left corner of its first character
  // cell at (x, y), clipped to the surface. Only the glyphs' own pixels change.
  // With a `scale` above 1 the glyphs are rendered at that many times the
  // height, but placed as the line lies at `pixel_height`, each position
  // times the scale: the line keeps its length and baseline on a card drawn
  // at any scale, where the larger size's own advances would drift.
  void DrawLine(std::u32string_view text, int pixel_height, std::int32_t x, std::int32_t y, Rgb color,
                RgbSurface surface, int scale = 1);

  // Whether the face has a bitmap strike for this height (crisp one-bit glyphs).
  bool HasStrike(int pixel_height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A face of the font standing in for the system's default UI font; one that
// draws nothing when no Chinese font is installed.
FontFace OpenUiFont();

}  // namespace canvas
