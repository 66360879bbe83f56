#include "app/qt/canvas_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QImage>
#include <QPainter>
#include <QWindow>
#include <cmath>

#include "card/card_background.h"

namespace app::qt {
namespace {

// The canvas is a picture to assistive tools, not an empty pane: its name
// and description (the card's texts) are read out as an image's.
QAccessibleInterface* CanvasAccessible(const QString&, QObject* object) {
  if (auto* view = dynamic_cast<CanvasView*>(object)) return new QAccessibleWidget(view, QAccessible::Graphic);
  return nullptr;
}

}  // namespace

CanvasView::CanvasView(canvas::CardCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(CanvasAccessible);
    return true;
  }();
  (void)factory_installed;
  setFixedSize(canvas::CardCanvas::kWidth + 2 * kBorder, canvas::CardCanvas::kHeight + 2 * kBorder);
  setFocusPolicy(Qt::NoFocus);  // not a tab stop
  setAttribute(Qt::WA_OpaquePaintEvent);
  canvas_.SetChangeListener([this] {
    dense_stale_ = true;
    update();
  });
}

CanvasView::~CanvasView() { canvas_.SetChangeListener({}); }

QImage CanvasView::CardImage() const {
  const QImage view(canvas_.Pixels(), canvas::CardCanvas::kWidth, canvas::CardCanvas::kHeight,
                    canvas::CardCanvas::kWidth * 3, QImage::Format_RGB888);
  return view.copy();  // the canvas keeps its own pixels
}

int CanvasView::ScaleForRatio(double ratio) {
  if (!(ratio > 1.0)) return 1;  // NaN too
  if (ratio >= canvas::CardCanvas::kMaxScale) return canvas::CardCanvas::kMaxScale;
  // Up to a hair above a whole ratio, which floating point may give for 2.
  return static_cast<int>(std::ceil(ratio - 1e-6));
}

void CanvasView::SetDrawAgain(DrawAgain draw_again) {
  draw_again_ = std::move(draw_again);
  dense_stale_ = true;
  update();
}

const canvas::CardCanvas& CanvasView::DenseCanvas(int scale) {
  if (!dense_ || dense_->Scale() != scale) {
    dense_ =
        std::make_unique<canvas::CardCanvas>(canvas_.Font(), card::CardBackgroundBytes(scale), canvas_.Dpi(), scale);
    dense_stale_ = true;
  }
  if (dense_stale_) {
    draw_again_(*dense_);
    dense_stale_ = false;
  }
  return *dense_;
}

QImage CanvasView::ShownImage() {
  const int scale = ScaleForRatio(devicePixelRatioF());
  if (scale == 1 || !draw_again_) return CardImage();
  const canvas::CardCanvas& dense = DenseCanvas(scale);
  return QImage(dense.Pixels(), dense.Width(), dense.Height(), dense.Width() * 3, QImage::Format_RGB888).copy();
}

void CanvasView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QColor(0, 0, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(0, 0, width() - 1, height() - 1);
  // The ratio is looked at on every paint: a window moved to a screen of
  // another ratio is repainted, and then composes at the new one.
  const int scale = ScaleForRatio(devicePixelRatioF());
  if (scale == 1 || !draw_again_) {
    const QImage view(canvas_.Pixels(), canvas::CardCanvas::kWidth, canvas::CardCanvas::kHeight,
                      canvas::CardCanvas::kWidth * 3, QImage::Format_RGB888);
    painter.drawImage(kBorder, kBorder, view);
    return;
  }
  const canvas::CardCanvas& dense = DenseCanvas(scale);
  const QImage view(dense.Pixels(), dense.Width(), dense.Height(), dense.Width() * 3, QImage::Format_RGB888);
  // One image pixel per device pixel at a whole ratio; drawn down smoothly
  // at a fractional one.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(kBorder, kBorder, canvas::CardCanvas::kWidth, canvas::CardCanvas::kHeight), view);
}

void CanvasView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QWindow* window = this->window()->windowHandle();
  if (watching_screen_ || !window) return;
  watching_screen_ = true;
  connect(window, &QWindow::screenChanged, this, [this] { update(); });
}

void CanvasView::contextMenuEvent(QContextMenuEvent* event) {
  if (!context_menu_) return;
  event->accept();
  context_menu_(event->pos().x() - kBorder, event->pos().y() - kBorder);
}

}  // namespace app::qt
