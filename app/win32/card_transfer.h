#pragma once
// The card leaving and the avatar entering the window the Windows way: the
// clipboard (CF_DIB and the registered "PNG" format) and files dropped from
// the shell (WM_DROPFILES).
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "app/toolkit.h"

namespace app::win32 {

// The clipboard format other programs read PNG pictures under.
UINT PngClipboardFormat();

// Empties the clipboard and puts the picture on it: the BMP file's body as
// CF_DIB, the PNG file as "PNG". False when the clipboard could not be
// opened or either form could not be placed.
bool PutPictureOnClipboard(HWND owner, const ClipboardPicture& picture);

// The files of a drop, in order, with their paths as the shell spells them.
std::vector<DroppedItem> DroppedFiles(HDROP drop);

}  // namespace app::win32
