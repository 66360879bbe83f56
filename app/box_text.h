#pragma once
// What the window's single-line edit boxes let in, decided once on GBK text.
// The front ends hold Unicode: they hand in the GBK form of what is inserted
// and turn the answer back into a position of their own with Utf16Units
// (app/gbk_text.h), one code point per GBK character.
#include <cstddef>
#include <string_view>

#include "app/window_layout.h"

namespace app {

// The leading part of an insertion that goes into a box.
struct KeptInsertion {
  std::size_t bytes = 0;       // of the GBK form
  std::size_t characters = 0;  // whole characters, one per code point
  // Something was to be inserted and none of it goes in: the box stays as it
  // was, its selection included.
  bool refused = false;
};

// Of `inserted` (GBK), put in place of a box's selection while the rest of its
// text takes `kept_bytes`: the text before its first line break (a box holds
// one line), and of that the leading whole characters that keep the box
// within `byte_limit` (0: no limit). A text already at or past the limit
// takes nothing more. This is the one rule for typed, composed, pasted and
// dropped text.
KeptInsertion FitInsertion(std::string_view inserted, std::size_t kept_bytes, std::size_t byte_limit);

// Whether a typed character goes into the box, its byte limit aside: the QQ
// box takes only "0".."9" and "-" (control characters, below 32, pass).
// Pasted text is not filtered.
bool AcceptsTypedCharacter(const BoxRules& box, char32_t c);

}  // namespace app
