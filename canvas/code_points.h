#pragma once
#include <string>
#include <string_view>

namespace canvas {

// Decodes UTF-8 into code points for the font. The text comes from the GBK
// conversion, which already replaced anything malformed; a stray byte that
// still starts no whole sequence becomes one code point of its own value, so
// no input reads past its end.
std::u32string CodePoints(std::string_view utf8);

}  // namespace canvas
