#pragma once
// Making one card file from checked texts and avatar bytes, as the window
// composes and saves it. One CardMaker per thread: each has its own canvas.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "canvas/card_canvas.h"
#include "card/card_inputs.h"
#include "platform/files.h"
#include "tools/picture_files.h"

namespace cli {

struct CardRequest {
  card::CardInputs texts;  // GBK, checked; the avatar path is not used
  std::string avatar;      // as given (UTF-8), "-" for standard input; empty: no avatar
  // Fixed ticks make the tag colours those of a card made with these ticks
  // in a fresh process, on any thread; without, the system's ticks.
  std::optional<std::uint32_t> ticks;
};

class CardMaker {
 public:
  CardMaker();

  // Composes the card, reading the avatar as it decodes (a large photo is
  // never held whole). On refusal of the avatar, the reason:
  // `cannot read avatar "x.jpg": No such file or directory` or
  // `avatar "x.gif": GIF: image data missing`.
  std::optional<std::string> Compose(const CardRequest& request);

  // The card composed last as a file: BMP the snapshot; JPEG the very bytes
  // a save writes (the snapshot through the converter at quality 75).
  platform::Bytes Encode(FileFormat format) const;

  const canvas::CardCanvas& Canvas() const { return canvas_; }

 private:
  canvas::CardCanvas canvas_;
};

}  // namespace cli
