/*
 * Draws the card background at 96 onto a new canvas, picks the drawing from the initial texts with
 * no avatar and a fixed tick count, composes it onto the canvas, and returns the canvas.
 */
#include "tests/support/composed_card.h"

#include "card/card_background.h"
#include "card/card_inputs.h"
#include "card/compose_card.h"
#include "card/initial_texts.h"
#include "platform/tick_counter.h"

namespace testing_pictures {

canvas::CardCanvas ComposedCard(canvas::FontFace& font) {
  canvas::CardCanvas canvas(font, card::CardBackgroundBytes(), 96);
  const card::CardInputs inputs{card::kInitialNickname, card::kInitialQqNumber, card::kInitialSignature,
                                card::kInitialImpression, ""};
  platform::FixedTickCounter ticks(12345);
  card::TagColorCounter tag_colors;
  (void)card::ComposeCard(canvas, card::PickCardDrawing(inputs, ticks, tag_colors), {});
  return canvas;
}

}  // namespace testing_pictures
