#pragma once
// What a screen reader says for the window's controls, decided once for every
// front end: each box is named by its label, each button by its caption, and
// the canvas is a picture named 名片 whose description reads out the card.
// Every text here is GBK, like the window's own.
#include <string>
#include <string_view>

#include "app/toolkit.h"
#include "app/window_texts.h"

namespace app {

// The canvas's accessible name.
inline const std::string kCanvasAccessibleName{texts::kCanvasAccessibleName};

// A label as a name: without its colon ("：" or ":") and without the spaces
// that only spread it out on screen ("Q  Q：" -> "QQ").
std::string NameFromLabel(std::string_view gbk_label);

// A caption as a name: without its mnemonic, whether a "(&S)" after the
// text, as Chinese captions carry it, or an "&" before a letter; "&&" is a
// literal "&" ("保存(&S)" -> "保存", "另存为(&A)…" -> "另存为…").
std::string NameFromCaption(std::string_view gbk_caption);

// The accessible name of a box or button, from the window's label and
// caption texts (app/window_layout.h).
std::string AccessibleName(Control control);

// The canvas's description of a card composed from these texts: the name
// line as drawn, the signature and the tags, each part left out when empty:
// "KW-T(581264079)；签名：…；印象：甲、乙".
std::string CanvasDescription(std::string_view nickname, std::string_view qq_number, std::string_view signature,
                              std::string_view impression);

}  // namespace app
