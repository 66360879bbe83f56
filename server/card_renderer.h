#pragma once
// Composing and encoding cards for the server. One per worker thread: each
// has its own font face and canvas, and a card's tag colours come from its
// own seed counter, so cards on different threads share nothing mutable.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "canvas/card_canvas.h"
#include "canvas/error_or.h"
#include "canvas/font_face.h"
#include "card/card_request.h"
#include "save/card_file.h"

namespace server {

using save::CardFormat;

class CardRenderer {
 public:
  CardRenderer();
  // The canvas keeps a reference to the face beside it.
  CardRenderer(const CardRenderer&) = delete;
  CardRenderer& operator=(const CardRenderer&) = delete;

  // Composes the card with these ticks, as a fresh process would, and the
  // avatar from `avatar` (none without), at `scale` device pixels per card
  // pixel. Fails with why the avatar was refused.
  canvas::ErrorOr<void> Compose(const card::CardInputs& inputs, std::uint32_t ticks,
                                std::optional<std::span<const std::uint8_t>> avatar, int scale = 1);

  // The card composed last: JPEG the very bytes Save writes, PNG the same
  // pixels without loss, BMP the snapshot. Empty when encoding failed.
  std::string Encode(CardFormat format) const;

 private:
  canvas::FontFace font_;  // opened once: a face per card would cost each card the font's tables
  canvas::CardCanvas canvas_;
};

}  // namespace server
