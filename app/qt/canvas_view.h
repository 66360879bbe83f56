#pragma once
// 画板: shows the card canvas's pixels inside a one-pixel border and repaints
// whenever they change. On a dense screen it shows the same card composed at
// the screen's device pixel ratio instead of the 1x card blown up; Save,
// Copy and the snapshot keep to the 1x canvas.
#include <QWidget>
#include <functional>
#include <memory>

#include "canvas/card_canvas.h"

namespace app::qt {

class CanvasView final : public QWidget {
 public:
  static constexpr int kBorder = 1;

  CanvasView(canvas::CardCanvas& canvas, QWidget* parent);
  ~CanvasView() override;

  // The 1x card, as an image (for tests).
  QImage CardImage() const;
  // What the view shows inside its border at its screen's ratio: the 1x
  // card, or the card composed at ScaleForRatio (546 x 318 at 2).
  QImage ShownImage();

  // Draws the card the 1x canvas shows again on a canvas of another scale,
  // tag colours and all. Without it the view shows the 1x card enlarged.
  using DrawAgain = std::function<void(canvas::CardCanvas& canvas)>;
  void SetDrawAgain(DrawAgain draw_again);

  // The scale the card is composed at for a device pixel ratio: 1 up to 1,
  // otherwise rounded up, at most canvas::CardCanvas::kMaxScale. A
  // fractional ratio (1.5) is drawn down smoothly from the next scale up.
  static int ScaleForRatio(double ratio);

  // Called with the point of the drawing area where a context menu is asked for.
  void SetContextMenuHandler(std::function<void(int x, int y)> handler) { context_menu_ = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The card at `scale`, composed again when the 1x card changed since.
  const canvas::CardCanvas& DenseCanvas(int scale);

  canvas::CardCanvas& canvas_;
  std::function<void(int x, int y)> context_menu_;
  DrawAgain draw_again_;
  std::unique_ptr<canvas::CardCanvas> dense_;
  bool dense_stale_ = true;
  bool watching_screen_ = false;
};

}  // namespace app::qt
