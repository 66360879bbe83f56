#pragma once
// 画板: a child window that shows the canvas pixels inside a one-pixel border
// (both scaled to the monitor's dpi).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/win32/accessible.h"
#include "canvas/card_canvas.h"

namespace app::win32 {

// The canvas pixels (RGB rows, top first) as the rows of a top-down 24-bit
// DIB: blue, green, red, each row padded to a multiple of 4 bytes.
std::vector<std::uint8_t> DibRowsFromRgb(const std::uint8_t* rgb, int width, int height);

// Draws the card the canvas shows again on a canvas of another scale; false
// when there is no such card yet.
using CardRedraw = std::function<bool(canvas::CardCanvas& dense)>;

class CanvasView {
 public:
  static constexpr int kBorder = 1;  // at 96 dpi

  // At 96 dpi until SetDpi.
  CanvasView(canvas::CardCanvas& canvas, HWND parent, int x, int y);
  ~CanvasView();
  CanvasView(const CanvasView&) = delete;
  CanvasView& operator=(const CanvasView&) = delete;

  HWND Handle() const { return hwnd_; }
  // Called with the point of the drawing area where the right button asked for a menu.
  void SetContextMenuHandler(std::function<void(int x, int y)> handler) { context_menu_ = std::move(handler); }
  // How the card is drawn at a scale above 1; without it the 1x card is drawn
  // up to the size.
  void SetRedraw(CardRedraw redraw);
  // What a screen reader reads out for the card now shown.
  void SetAccessibleDescription(std::wstring description);
  const AccessibleControl& Accessible() const { return accessible_; }
  // Places the view (x, y in the parent's pixels) and sizes it for `dpi`.
  void SetDpi(int dpi, int x, int y);

  int Border() const { return border_; }
  // The drawing area's size in the window's pixels.
  int AreaWidth() const { return area_width_; }
  int AreaHeight() const { return area_height_; }
  // The scale of the canvas the card is composed on for the view (1: the
  // window's own canvas).
  int CardScale() const { return dense_ ? dense_->Scale() : 1; }
  // The drawing area's pixels as they are painted: AreaHeight() rows of
  // AreaWidth() RGB pixels, top row first.
  std::vector<std::uint8_t> AreaPixels();

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();

  canvas::CardCanvas& canvas_;
  HWND hwnd_ = nullptr;
  std::function<void(int x, int y)> context_menu_;
  AccessibleControl accessible_;
  CardRedraw redraw_;
  int dpi_ = 96;
  int border_ = kBorder;
  int area_width_ = canvas::CardCanvas::kWidth;
  int area_height_ = canvas::CardCanvas::kHeight;
  // The card at the scale the dpi asks for, when above 1.
  std::unique_ptr<canvas::CardCanvas> dense_;
  bool dense_current_ = false;  // the dense canvas shows what the window's canvas shows
};

}  // namespace app::win32
