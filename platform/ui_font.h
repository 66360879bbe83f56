#pragma once
#include <string>

namespace platform {

// A font file and the face inside it.
struct FontLocation {
  std::string path;
  int face_index = 0;
};

// The UI font's family, then the Chinese families Debian ships, best first:
// the first has crisp bitmap strikes at the classic UI sizes; the others draw
// every Chinese character the program shows. Any other font would draw boxes.
inline constexpr const char* kUiFontFamilies[] = {
    "WenQuanYi Zen Hei Sharp",  // fonts-wqy-zenhei
    "WenQuanYi Zen Hei",        // fonts-wqy-zenhei
    "Noto Sans CJK SC",         // fonts-noto-cjk
    "AR PL UMing CN",           // fonts-arphic-uming
};

// What the program says, once, when none of them is installed.
inline constexpr const char* kNoChineseFontNotice =
    "showcard: no Chinese font is installed, so no text can be shown; "
    "install the package fonts-wqy-zenhei (sudo apt install fonts-wqy-zenhei)";

// The first of kUiFontFamilies that is installed, looked up afresh (in the
// system's font configuration as the environment names it); empty path when
// there is none.
FontLocation LookUpUiFont();

// The face that stands in for the system's default UI font: LookUpUiFont once
// per process. With no such font the path is empty (texts are not drawn) and
// kNoChineseFontNotice goes to stderr, once.
const FontLocation& DefaultUiFont();

}  // namespace platform
