/*
 * A child window that paints the card canvas inside a black border, both scaled for the monitor's
 * dpi, and answers context-menu and accessibility messages. The constructor registers the class
 * once and passes `this` as the create parameter, which Proc stores at WM_NCCREATE so later
 * messages reach the view. A canvas change only invalidates the window; at WM_PAINT, AreaPixels
 * takes the dense canvas when one exists and the redraw callback has drawn on it, else the
 * window's canvas, scales it to the area and converts it to DIB rows. dense_current_ records
 * whether the dense canvas still matches; each canvas change, new redraw or new dense canvas
 * clears it.
 */
#include "app/win32/canvas_view.h"

#include <oleacc.h>

#include <algorithm>

#include "app/accessible_names.h"
#include "app/win32/dpi.h"
#include "canvas/area_scaler.h"
#include "canvas/formats/dib.h"
#include "platform/gbk_windows.h"

namespace app::win32 {
namespace {

constexpr wchar_t kClassName[] = L"ShowcardCanvas";

void RegisterOnce(HINSTANCE instance, WNDPROC proc) {
  // One flag for the process, set only when registration succeeds, so a failed registration is
  // tried again by the next view.
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  registered = RegisterClassExW(&wc) != 0;
}

}  // namespace

std::vector<std::uint8_t> DibRowsFromRgb(const std::uint8_t* rgb, int width, int height) {
  const auto w = static_cast<std::size_t>(width);
  const std::size_t stride = canvas::dib::RowStride(w, 24);
  // Zero-filled, so the padding bytes at each row's end are zero. For example, a row of 273 pixels
  // holds 819 bytes and is padded to 820.
  std::vector<std::uint8_t> dib(stride * static_cast<std::size_t>(height), 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
    canvas::dib::RgbToStoredRow(rgb + y * w * 3, w, dib.data() + y * stride);
  return dib;
}

CanvasView::CanvasView(canvas::CardCanvas& canvas, HWND parent, int x, int y)
    : canvas_(canvas),
      accessible_(AccessibleTexts{platform::WideFromGbk(kCanvasAccessibleName), {}, ROLE_SYSTEM_GRAPHIC}) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterOnce(instance, &CanvasView::Proc);
  // The first size is the canvas at 96 dpi plus a one-pixel border on each side; SetDpi resizes it
  // later.
  hwnd_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y,
                          canvas::CardCanvas::kWidth + 2 * kBorder, canvas::CardCanvas::kHeight + 2 * kBorder, parent,
                          nullptr, instance, this);
  // The canvas keeps its pixels; a change only asks for a repaint.
  canvas_.SetChangeListener([this] {
    // The dense copy no longer matches, so the next paint draws it again.
    dense_current_ = false;
    InvalidateRect(hwnd_, nullptr, FALSE);
  });
}

void CanvasView::SetAccessibleDescription(std::wstring description) {
  // An unchanged description raises no event.
  if (description == accessible_.Texts().description) return;
  accessible_.SetDescription(std::move(description));
  // Tells screen readers to read the description again.
  NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
}

void CanvasView::SetRedraw(CardRedraw redraw) {
  redraw_ = std::move(redraw);
  dense_current_ = false;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void CanvasView::SetDpi(int dpi, int x, int y) {
  dpi_ = dpi;
  // Never thinner than one pixel: 144 dpi gives MulDiv(1, 144, 96) = 2, 120 dpi gives 1, and 40
  // dpi would give 0 without the max.
  border_ = std::max(kBorder, Scaled(kBorder, dpi));
  area_width_ = Scaled(canvas::CardCanvas::kWidth, dpi);
  area_height_ = Scaled(canvas::CardCanvas::kHeight, dpi);
  // For example, 144 dpi gives scale 2 and 288 dpi gives scale 3.
  const int scale = CardScaleForDpi(dpi);
  if (scale == 1) {
    // At scale 1 the dense canvas is dropped, and AreaPixels reads the window's canvas.
    dense_.reset();
  } else if (!dense_ || dense_->Scale() != scale) {
    // A dense canvas is made only when the scale changes, so moving from 144 to 168 dpi (both
    // scale 2) keeps the drawn copy. A new one starts with an empty picture and must be redrawn.
    dense_ = std::make_unique<canvas::CardCanvas>(canvas_.Font(), canvas::PictureBytes{}, kBaseDpi, scale);
    dense_current_ = false;
  }
  SetWindowPos(hwnd_, nullptr, x, y, area_width_ + 2 * border_, area_height_ + 2 * border_,
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

std::vector<std::uint8_t> CanvasView::AreaPixels() {
  const canvas::CardCanvas* source = &canvas_;
  // The dense canvas is used only with a redraw callback. It is redrawn lazily once per change;
  // when the callback returns false, the 1x canvas is shown and the next paint tries again.
  if (dense_ && redraw_) {
    if (!dense_current_) dense_current_ = redraw_(*dense_);
    if (dense_current_) source = dense_.get();
  }
  const auto size = static_cast<std::size_t>(source->Width()) * static_cast<std::size_t>(source->Height()) * 3;
  // When the source already has the area's size, the pixels are copied without scaling.
  if (source->Width() == area_width_ && source->Height() == area_height_)
    return {source->Pixels(), source->Pixels() + size};
  // Area averaging: drawn down from a denser card it stays sharp; the 1x
  // card drawn up (no way to draw it again yet) is as soft as any enlargement.
  return canvas::ScaleImage({source->Pixels(), size}, source->Width(), source->Height(), 3, area_width_, area_height_);
}

CanvasView::~CanvasView() {
  // The listener is cleared first so the canvas never calls back into a destroyed view.
  canvas_.SetChangeListener({});
  // Zeroing the stored pointer makes any later message find no view and fall through to
  // DefWindowProcW.
  if (hwnd_ && IsWindow(hwnd_)) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

LRESULT CALLBACK CanvasView::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // Stored at WM_NCCREATE so the pointer is in place before later messages; messages before it
    // find no view and get default handling.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<CanvasView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && message == WM_PAINT) {
    self->Paint();
    return 0;
  }
  if (self && message == WM_CONTEXTMENU && self->context_menu_) {
    // The right button's point on the screen; (-1, -1) comes from the keyboard.
    POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    if (lparam == -1) {
      // From the keyboard, the menu opens at the drawing area's top-left corner, which becomes (0,
      // 0) below.
      at = {self->border_, self->border_};
    } else {
      ScreenToClient(hwnd, &at);
    }
    // The handler gets coordinates relative to the drawing area; a click on the border gives -1 or
    // less.
    self->context_menu_(at.x - self->border_, at.y - self->border_);
    return 0;
  }
  if (self && message == WM_GETOBJECT) {
    // Only when Answer has an object is it returned; otherwise default processing answers.
    if (const std::optional<LRESULT> answer = self->accessible_.Answer(hwnd, wparam, lparam)) return *answer;
  }
  if (message == WM_ERASEBKGND) return 1;  // the paint covers every pixel
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void CanvasView::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  const int outer_width = area_width_ + 2 * border_, outer_height = area_height_ + 2 * border_;
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // The four border strips are top, bottom, left and right; the corners are filled twice.
  const RECT edges[] = {{0, 0, outer_width, border_},
                        {0, outer_height - border_, outer_width, outer_height},
                        {0, 0, border_, outer_height},
                        {outer_width - border_, 0, outer_width, outer_height}};
  for (const RECT& edge : edges) FillRect(dc, &edge, black);
  // AreaPixels returns exactly area_width_ by area_height_ pixels, the size DibRowsFromRgb is
  // given.
  const std::vector<std::uint8_t> rows = DibRowsFromRgb(AreaPixels().data(), area_width_, area_height_);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = area_width_;
  info.bmiHeader.biHeight = -area_height_;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, border_, border_, static_cast<DWORD>(area_width_), static_cast<DWORD>(area_height_), 0, 0, 0,
                    static_cast<UINT>(area_height_), rows.data(), &info, DIB_RGB_COLORS);
  EndPaint(hwnd_, &ps);
}

}  // namespace app::win32
