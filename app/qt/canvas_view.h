#pragma once
// 画板: shows the card canvas's pixels inside a one-pixel border and repaints
// whenever they change.
#include <QWidget>
#include <functional>

#include "canvas/card_canvas.h"

namespace app::qt {

class CanvasView final : public QWidget {
 public:
  static constexpr int kBorder = 1;

  CanvasView(canvas::CardCanvas& canvas, QWidget* parent);
  ~CanvasView() override;

  // What the view shows inside its border, as an image (for tests).
  QImage CardImage() const;

  // Called with the point of the drawing area where a context menu is asked for.
  void SetContextMenuHandler(std::function<void(int x, int y)> handler) { context_menu_ = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  canvas::CardCanvas& canvas_;
  std::function<void(int x, int y)> context_menu_;
};

}  // namespace app::qt
