#include "app/qt/main_window.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>

#include "app/accessible_names.h"
#include "app/qt/key_codes.h"
#include "app/qt/qt_toolkit.h"
#include "platform/gbk.h"

namespace app::qt {
namespace {

QString FromGbk(const std::string& gbk) { return QString::fromStdString(platform::Utf8FromGbk(gbk)); }

void Place(QWidget* widget, const Rect& rect) { widget->setGeometry(rect.x, rect.y, rect.width, rect.height); }

}  // namespace

MainWindow::MainWindow(canvas::CardCanvas& canvas)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName("窗口");
  setWindowTitle(FromGbk(kWindowCaption));
  setFixedSize(kClientWidth, kClientHeight);  // fixed frame, no maximise

  canvas_view_ = new CanvasView(canvas, this);
  canvas_view_->setObjectName("画板");
  canvas_view_->setAccessibleName(FromGbk(kCanvasAccessibleName));
  canvas_view_->move(kCanvasRect.x, kCanvasRect.y);
  canvas_view_->SetContextMenuHandler([this](int x, int y) {
    if (behaviour_) behaviour_->OnCanvasContextMenu(x, y);
  });
  // Dropped files are the window's, over any control: the boxes take no
  // drops of their own.
  setAcceptDrops(true);

  // Labels first, so that each edit box lies above its label.
  for (std::size_t i = 0; i < kLabels.size(); ++i) {
    auto* label = new QLabel(FromGbk(*kLabels[i].text), this);
    label->setObjectName(QString("标签%1").arg(i + 1));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    label->setFocusPolicy(Qt::NoFocus);
    Place(label, kLabels[i].rect);
    labels_[i] = label;
  }

  static const char* const kBoxNames[] = {"编辑框_昵称", "编辑框_QQ", "编辑框_签名", "编辑框_印象", "编辑框_URL"};
  for (const BoxRules& entry : kBoxes) {
    const auto index = static_cast<std::size_t>(entry.box);
    auto* box = new GbkLineEdit(entry, this);
    box->setObjectName(kBoxNames[index]);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->setFrame(true);
    box->setContextMenuPolicy(Qt::DefaultContextMenu);
    box->SetGbkText(*entry.initial_text);
    box->setCursorPosition(0);  // caret at the start, nothing selected
    box->setFocusPolicy(Qt::StrongFocus);
    Place(box, entry.rect);
    box->setAcceptDrops(false);
    box->installEventFilter(this);
    // Named by its label, as a screen reader would otherwise have to guess.
    box->setAccessibleName(FromGbk(AccessibleName(ControlOf(entry.box))));
    labels_[index]->setBuddy(box);
    boxes_[index] = box;
    controls_[static_cast<std::size_t>(ControlOf(entry.box))] = box;
  }

  auto make_button = [this](const ButtonSpec& entry, const char* name) {
    auto* button = new QPushButton(FromGbk(*entry.text), this);
    button->setObjectName(name);
    // The window finds mnemonics itself, before any control sees the key, so Qt's own
    // shortcut for the "&" letter is taken off; the letter stays underlined.
    button->setShortcut(QKeySequence());
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    Place(button, entry.rect);
    button->installEventFilter(this);
    button->setAccessibleName(FromGbk(AccessibleName(entry.control)));  // without "(&A)"
    return button;
  };
  generate_ = make_button(kGenerateButton, "生成");
  save_ = make_button(kSaveButton, "保存");
  controls_[static_cast<std::size_t>(Control::Generate)] = generate_;
  controls_[static_cast<std::size_t>(Control::Save)] = save_;
  connect(generate_, &QPushButton::clicked, this, [this] {
    if (behaviour_) behaviour_->OnGenerateClicked();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (behaviour_) behaviour_->OnSaveClicked();
  });

  // Qt's focus chain in the same order, for anything that walks it.
  QWidget* previous = nullptr;
  for (Control control : kTabOrder) {
    QWidget* widget = ControlWidget(control);
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  installEventFilter(this);  // keys while no control has the focus
}

std::optional<Control> MainWindow::ControlOfWidget(const QObject* widget) const {
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i] == widget) return static_cast<Control>(i);
  return std::nullopt;
}

std::optional<Control> MainWindow::FocusedControl() const { return ControlOfWidget(focusWidget()); }

void MainWindow::CentreOnScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // left = (screen width - 507) / 2, top = (screen height - 205) / 2, truncating.
  move(area.x() + (area.width() - kOuterWidth) / 2, area.y() + (area.height() - kOuterHeight) / 2);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A key the window gets itself reaches it only when no control took it
    // first; the controls' own keys were filtered on the way in.
    if (watched == this && focusWidget() && focusWidget() != this) return false;
    if (!behaviour_) return false;
    const int key_code = VirtualKeyCode(*key);
    const int modifiers = ModifierState(*key);
    // 1. The window's own keyboard handling.
    if (behaviour_->OnWindowKey(FocusedControl(), key_code, modifiers)) return true;
    // 2. The key-down event of the box with the focus.
    const std::optional<Control> control = ControlOfWidget(watched);
    if (const std::optional<Box> box = control ? BoxOf(*control) : std::nullopt)
      behaviour_->OnKeyDown(*box, HandlerKeyCode(key_code), modifiers);
    // 3. The key reaches the control.
    return false;
  }
  // The context-menu key opened the canvas's menu as the key went down.
  if (event->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    const std::optional<Control> control = ControlOfWidget(watched);
    if (control && BoxOf(*control)) return true;
  }
  if (event->type() == QEvent::MouseButtonRelease && watched == BoxWidget(Box::AvatarPath)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Raised before the box handles the release, which it gets once the
    // dialog has closed.
    if (mouse->button() == Qt::LeftButton && behaviour_) behaviour_->OnAvatarPathLeftButtonUp();
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

// The dropped things in the window's terms: local files with their paths.
std::vector<DroppedItem> DroppedItems(const QMimeData* data) {
  std::vector<DroppedItem> items;
  if (!data || !data->hasUrls()) return items;
  for (const QUrl& url : data->urls()) {
    DroppedItem item;
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    item.local_file = !path.isEmpty();
    if (item.local_file) item.path = PathFromQString(path);
    items.push_back(std::move(item));
  }
  return items;
}

bool HasLocalFile(const QMimeData* data) {
  for (const DroppedItem& item : DroppedItems(data))
    if (item.local_file) return true;
  return false;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (HasLocalFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (HasLocalFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::vector<DroppedItem> items = DroppedItems(event->mimeData());
  if (!HasLocalFile(event->mimeData())) return;
  event->acceptProposedAction();
  if (behaviour_) behaviour_->OnDropped(items);
}

}  // namespace app::qt
