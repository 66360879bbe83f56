#pragma once
#include "canvas/card_canvas.h"
#include "canvas/font_face.h"

namespace testing_pictures {

// The card composed from the window's initial texts with a fixed tick count,
// for tests that need a whole card's pixels, its texts in `font`.
canvas::CardCanvas ComposedCard(canvas::FontFace& font);

}  // namespace testing_pictures
