#pragma once
// Making one card file from checked texts and avatar bytes, as the window
// composes and saves it. One CardMaker per thread: each has its own font
// face and canvas.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "card/card_request.h"
#include "platform/files.h"
#include "tools/picture_files.h"

namespace cli {

class CardMaker {
 public:
  CardMaker();
  // The canvas keeps a reference to the face beside it.
  CardMaker(const CardMaker&) = delete;
  CardMaker& operator=(const CardMaker&) = delete;

  // Composes the card (its inputs' avatar path is not used) with the avatar
  // named by `avatar` (UTF-8, "-" for standard input, empty for none), reading it as it decodes (a large photo is
  // never held whole). On refusal of the avatar, the reason:
  // `cannot read avatar "x.jpg": No such file or directory` or
  // `avatar "x.gif": GIF: image data missing`.
  std::optional<std::string> Compose(const card::CheckedCard& checked, std::string_view avatar);

  // The card composed last as a file: BMP the snapshot; JPEG the very bytes
  // a save writes (the snapshot through the converter at quality 75).
  platform::Bytes Encode(FileFormat format) const;

  const canvas::CardCanvas& Canvas() const { return canvas_; }

 private:
  canvas::FontFace font_;  // opened once: a face per card would cost each card the font's tables
  canvas::CardCanvas canvas_;
};

}  // namespace cli
