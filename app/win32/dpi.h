#pragma once
// The window follows its monitor's dots per inch: the layout's positions are
// in 96-dpi units, and the window scales them, its fonts and its canvas.
#include <windows.h>

#include "app/window_layout.h"

namespace app::win32 {

inline constexpr int kBaseDpi = 96;

// The dpi of the monitor the window is on, as this process sees it; 96 where
// the system cannot say (before Windows 10, where the window is not scaled).
int WindowDpi(HWND hwnd);

// A length in 96-dpi units at `dpi`, rounded to the nearest pixel.
int Scaled(int value, int dpi);
// A rectangle at `dpi`, scaled by its edges so that controls that touch at
// 96 dpi still touch.
Rect ScaledRect(const Rect& r, int dpi);

// The card scale the canvas is composed at for `dpi`: the ratio to 96 dpi
// rounded up, 1 to 3. Above 1 the card is drawn down to the window's size
// where the ratio is not whole, which stays sharp, where drawing the 1x card
// up would blur it.
int CardScaleForDpi(int dpi);

// The outer size of a window with `style` around a client area of the given
// size at `dpi` (the frame's own metrics at that dpi where the system has them).
SIZE OuterSizeForClient(int client_width, int client_height, DWORD style, int dpi);

}  // namespace app::win32
