#include "app/win32/canvas_view.h"

#include "canvas/formats/dib.h"

namespace app::win32 {
namespace {

constexpr wchar_t kClassName[] = L"ShowcardCanvas";

void RegisterOnce(HINSTANCE instance, WNDPROC proc) {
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
  std::vector<std::uint8_t> dib(stride * static_cast<std::size_t>(height), 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
    canvas::dib::RgbToStoredRow(rgb + y * w * 3, w, dib.data() + y * stride);
  return dib;
}

CanvasView::CanvasView(canvas::CardCanvas& canvas, HWND parent, int x, int y) : canvas_(canvas) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterOnce(instance, &CanvasView::Proc);
  hwnd_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y,
                          canvas::CardCanvas::kWidth + 2 * kBorder, canvas::CardCanvas::kHeight + 2 * kBorder, parent,
                          nullptr, instance, this);
  // The canvas keeps its pixels; a change only asks for a repaint.
  canvas_.SetChangeListener([hwnd = hwnd_] { InvalidateRect(hwnd, nullptr, FALSE); });
}

CanvasView::~CanvasView() {
  canvas_.SetChangeListener({});
  if (hwnd_ && IsWindow(hwnd_)) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

LRESULT CALLBACK CanvasView::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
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
      at = {kBorder, kBorder};
    } else {
      ScreenToClient(hwnd, &at);
    }
    self->context_menu_(at.x - kBorder, at.y - kBorder);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;  // the paint covers every pixel
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void CanvasView::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT frame{0, 0, canvas::CardCanvas::kWidth + 2 * kBorder, canvas::CardCanvas::kHeight + 2 * kBorder};
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const std::vector<std::uint8_t> rows =
      DibRowsFromRgb(canvas_.Pixels(), canvas::CardCanvas::kWidth, canvas::CardCanvas::kHeight);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = canvas::CardCanvas::kWidth;
  info.bmiHeader.biHeight = -canvas::CardCanvas::kHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, kBorder, kBorder, canvas::CardCanvas::kWidth, canvas::CardCanvas::kHeight, 0, 0, 0,
                    canvas::CardCanvas::kHeight, rows.data(), &info, DIB_RGB_COLORS);
  EndPaint(hwnd_, &ps);
}

}  // namespace app::win32
