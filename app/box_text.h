#pragma once
// What the window's single-line edit boxes let in, decided once. The rules
// are on GBK text; the front ends hold UTF-16 and hand insertions in as
// such, getting back the part of them that goes in.
#include <cstddef>
#include <optional>
#include <string>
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

// Whether a box takes the character at all, however it comes (typed,
// composed, pasted or dropped): a box of card text only characters that have
// a GBK form, as the card can show no other; the path box any.
bool TakesCharacter(const BoxRules& box, char32_t c);

// The characters of `text` (UTF-16) that the box takes, in order: the others
// are left out and the rest stays.
std::u16string TakenCharacters(const BoxRules& box, std::u16string_view text);

// What of `inserted` (UTF-16) goes in place of a box's selection while the
// rest of its text takes `kept_bytes` GBK bytes: the characters the box
// takes, and of those what FitInsertion keeps. Nothing when something was to
// be inserted and none of it goes in: the box stays as it was.
std::optional<std::u16string> FitUtf16Insertion(const BoxRules& box, std::u16string_view inserted,
                                                std::size_t kept_bytes);

// What a paste puts in place of the selection: the clipboard's text (empty
// when it holds none, as when it holds a picture) as FitUtf16Insertion keeps
// it. A paste with no text changes nothing, the selection included.
std::optional<std::u16string> PastedText(const BoxRules& box, std::u16string_view clipboard_text,
                                         std::size_t kept_bytes);

// Whether a typed character goes into the box, its byte limit aside: what
// the box takes at all, and of that the QQ box only "0".."9" and "-"
// (control characters, below 32, pass). Pasted text is not filtered by
// digits.
bool AcceptsTypedCharacter(const BoxRules& box, char32_t c);

}  // namespace app
