#pragma once
#include "canvas/card_canvas.h"

namespace testing_pictures {

// The card composed from the window's initial texts with a fixed tick count,
// for tests that need a whole card's pixels.
canvas::CardCanvas ComposedCard();

}  // namespace testing_pictures
