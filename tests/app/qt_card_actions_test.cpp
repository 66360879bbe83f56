// The card's menu, Copy, Save as and dropped files in the Qt front end, run
// with QT_QPA_PLATFORM=offscreen. The save dialog is replaced; the menu is
// replaced too, except where the real one is driven by its mnemonic.
#include <QApplication>
#include <QClipboard>
#include <QColorSpace>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/qt/program.h"
#include "app/qt/theme.h"
#include "card/card_background.h"
#include "platform/gbk.h"
#include "tests/app/qt_program_fixture.h"

using app::Box;

namespace {

const QString kSourceDir = QStringLiteral(SHOWCARD_SOURCE_DIR);
const QStringList kMenuItems = {QStringLiteral("复制图片(&C)"), QStringLiteral("另存为(&A)…"),
                                QStringLiteral("保持比例(&K)")};

// The pixels alone, as RGB: a PNG's recorded colour space (sRGB) is no pixel.
QImage Rgb(const QImage& image) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  rgb.setColorSpace(QColorSpace());
  return rgb;
}

// The inside of the avatar frame on the card.
const QRect kAvatarFrame(5, 5, 78, 128);

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

class QtCardActionsTest : public QObject, app::qt::QtProgramFixture {
  Q_OBJECT

 private:
  // The program over the fake services, saving into the temporary folder,
  // started with its first card composed.
  void Start() {
    StartSavingIntoTemp();
    program_->Behaviour().ComposeCard();
  }

  // A right click on the canvas, through the window as the window system sends it.
  void RightClick(QPoint canvas_point) {
    QTest::mouseClick(Handle(), Qt::RightButton, {}, W().Canvas()->mapTo(&W(), canvas_point));
  }

  QImage ClipboardPng() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QStringLiteral("image/png"))) return {};
    return Rgb(QImage::fromData(data->data(QStringLiteral("image/png")), "PNG"));
  }
  void ClearClipboard() { QGuiApplication::clipboard()->clear(); }

  // A drag over `widget_point` of the window, then the drop, as the window system delivers them.
  bool Drop(QMimeData& data, QPoint window_point) {
    QDragEnterEvent enter(window_point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Handle(), &enter);
    QDragMoveEvent move(window_point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Handle(), &move);
    const bool accepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    QDropEvent drop(window_point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Handle(), &drop);
    return accepted;
  }

 private slots:
  void initTestCase() { SetUpApplicationOnce(); }
  void init() {
    StartAfresh();
    ClearClipboard();
  }
  void cleanup() { CleanUp(); }

  // --- The menu --------------------------------------------------------------

  void rightClickOnTheCanvasOpensItsMenuThere() {
    Start();
    RightClick(QPoint(51, 61));
    QTRY_COMPARE(recorder_.menus.size(), 1);
    QCOMPARE(recorder_.menus[0], kMenuItems);
    QCOMPARE(recorder_.menu_points[0], W().Canvas()->mapToGlobal(QPoint(51, 61)));
    // Dismissed: nothing copied, nothing asked.
    QVERIFY(ClipboardPng().isNull());
    QCOMPARE(recorder_.save_requests.size(), 0);
    // A right click on a box or a label is not the canvas's.
    QTest::mouseClick(Handle(), Qt::RightButton, {}, QPoint(300, 20));  // 标签1
    QTest::qWait(50);
    QCOMPARE(recorder_.menus.size(), 1);
  }

  void realMenuCopiesByItsMnemonic() {
    Start();
    recorder_.real_menu = true;
    QStringList shown;
    QTimer::singleShot(100, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (const QAction* action : menu->actions()) shown << action->text();
      QTest::keyClick(menu, Qt::Key_C);  // 复制图片(&C)
    });
    RightClick(QPoint(100, 80));
    QTRY_COMPARE(shown, kMenuItems);
    QTRY_COMPARE(ClipboardPng(), Card());

    // The second item by its mnemonic opens the save dialog.
    QTimer::singleShot(100, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) QTest::keyClick(menu, Qt::Key_A);
    });
    RightClick(QPoint(100, 80));
    QTRY_COMPARE(recorder_.save_requests.size(), 1);
  }

  void menuKeyAndShiftF10OpenTheCanvasMenuFromAnyBox() {
    Start();
    // Should a box open its own edit menu, close it, so the test goes on.
    QTimer closer;
    bool other_popup = false;
    connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        other_popup = true;
        popup->close();
      }
    });
    closer.start(20);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> menu_keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                                   {Qt::Key_F10, Qt::ShiftModifier}};
    for (Box box : {Box::Nickname, Box::AvatarPath})
      for (const auto& [key, modifiers] : menu_keys) {
        Focus(box);
        recorder_.menu_answers.push_back(0);
        ClearClipboard();
        Key(key, modifiers);
        QTest::qWait(100);
        QCOMPARE(recorder_.menu_points.last(), W().Canvas()->mapToGlobal(QPoint(9, 9)));
        QCOMPARE(ClipboardPng(), Card());
      }
    QCOMPARE(recorder_.menus.size(), 4);
    QVERIFY(!other_popup);
  }

  void keepProportionsTogglesByItsMnemonicAndComposesAgain() {
    Start();
    // 160 x 128: a blue middle as wide as the frame between red sides, so
    // that cropped to fill the frame it shows blue alone.
    QImage wide(160, 128, QImage::Format_RGB888);
    wide.fill(Qt::red);
    for (int y = 0; y < wide.height(); ++y)
      for (int x = 41; x < 41 + kAvatarFrame.width(); ++x) wide.setPixelColor(x, y, Qt::blue);
    const QString path = temp_->filePath(QStringLiteral("wide.bmp"));
    QVERIFY(wide.save(path, "BMP"));
    B(Box::AvatarPath)->setText(path);
    program_->Behaviour().ComposeCard();
    const auto all_blue = [&] {
      const QImage avatar = Card().copy(kAvatarFrame);
      for (int y = 0; y < avatar.height(); ++y)
        for (int x = 0; x < avatar.width(); ++x)
          if (avatar.pixelColor(x, y) != QColor(Qt::blue)) return false;
      return true;
    };
    const QPoint left_edge = kAvatarFrame.topLeft() + QPoint(0, 60);
    QCOMPARE(Card().pixelColor(left_edge), QColor(Qt::red));  // stretched: the sides show

    recorder_.real_menu = true;
    QList<bool> shown_checked;
    const auto choose_keep_proportions = [&] {
      QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->actions().size() < 3) return;
        const QAction* item = menu->actions()[2];
        if (item->isCheckable()) shown_checked << item->isChecked();
        QTest::keyClick(menu, Qt::Key_K);  // 保持比例(&K)
      });
      RightClick(QPoint(100, 80));
    };
    choose_keep_proportions();
    QTRY_VERIFY(all_blue());
    choose_keep_proportions();
    QTRY_COMPARE(Card().pixelColor(left_edge), QColor(Qt::red));
    QCOMPARE(shown_checked, (QList<bool>{false, true}));
    // Remembered while the program runs: Generate composes as chosen.
    choose_keep_proportions();
    QTRY_VERIFY(all_blue());
    QTest::keyClick(Handle(), Qt::Key_A, Qt::AltModifier);  // 生成(&A)
    QTest::qWait(50);
    QVERIFY(all_blue());
  }

  // --- Copy ------------------------------------------------------------------

  void ctrlShiftCCopiesFromAnywhereAndCtrlCStillCopiesText() {
    Start();
    for (QWidget* w : std::initializer_list<QWidget*>{B(Box::Nickname), B(Box::Signature), B(Box::AvatarPath),
                                                      W().GenerateButton(), W().SaveButton()}) {
      w->setFocus(Qt::OtherFocusReason);
      QTRY_COMPARE(QApplication::focusWidget(), w);
      ClearClipboard();
      const QString text_before = B(Box::Signature)->text();
      Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
      QVERIFY2(ClipboardPng() == Card(), qPrintable(w->objectName()));
      QCOMPARE(B(Box::Signature)->text(), text_before);  // nothing typed
    }
    // The clipboard also offers the image itself for the platform's bitmap types.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasImage());
    QCOMPARE(Rgb(qvariant_cast<QImage>(data->imageData())), Card());

    Focus(Box::Signature);
    B(Box::Signature)->setSelection(0, 3);
    Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), B(Box::Signature)->text().left(3));
    QVERIFY(ClipboardPng().isNull());
  }

  // --- Save as -------------------------------------------------------------

  void saveAsDialogAndBothFormats() {
    Start();
    // Save's own card first, for the JPEG to be compared with.
    QTest::mouseClick(W().SaveButton(), Qt::LeftButton);
    QTRY_COMPARE(recorder_.messages.size(), 2);  // the credit box, then the save
    const QByteArray saved = ReadAll(temp_->path() + "/IMG1.jpg");
    QVERIFY(!saved.isEmpty());

    recorder_.save_answers.push_back(app::qt::QtSaveAnswer{temp_->path() + "/名片", 0});
    Focus(Box::Impression);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(recorder_.save_requests.size(), 1);
    const app::qt::QtSaveDialogRequest& r = recorder_.save_requests[0];
    QCOMPARE(r.initial_folder, temp_->path());
    // Each format at each size, the size beside the format.
    const QStringList filters = {"JPEG 图片（*.jpg）",
                                 "PNG 图片（*.png）",
                                 "JPEG 图片 2倍 546×318（*.jpg）",
                                 "PNG 图片 2倍 546×318（*.png）",
                                 "JPEG 图片 3倍 819×477（*.jpg）",
                                 "PNG 图片 3倍 819×477（*.png）"};
    QCOMPARE(r.name_filters.size(), filters.size());
    for (qsizetype i = 0; i < filters.size(); ++i) QVERIFY(r.name_filters[i].startsWith(filters[i] + " ("));
    QCOMPARE(r.default_suffixes, (QStringList{"jpg", "png", "jpg", "png", "jpg", "png"}));
    QCOMPARE(r.selected_filter, 0);
    QCOMPARE(recorder_.messages.size(), 3);
    QCOMPARE(recorder_.messages[2].first, QStringLiteral("保存成功"));
    QVERIFY(recorder_.messages[2].second.endsWith(temp_->path() + "/名片.jpg"));
    QCOMPARE(ReadAll(temp_->path() + "/名片.jpg"), saved);  // the very bytes Save wrote

    // PNG by its filter, and by a typed extension under the JPEG filter.
    recorder_.save_answers.push_back(app::qt::QtSaveAnswer{temp_->path() + "/by-filter", 1});
    recorder_.save_answers.push_back(app::qt::QtSaveAnswer{temp_->path() + "/typed.PNG", 0});
    for (const QString& name : {QStringLiteral("by-filter.png"), QStringLiteral("typed.PNG")}) {
      Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      const QByteArray png = ReadAll(temp_->path() + "/" + name);
      QVERIFY2(png.startsWith("\x89PNG"), qPrintable(name));
      QCOMPARE(Rgb(QImage::fromData(png, "PNG")), Card());
    }

    // A folder that is not there: the failure box, nothing written.
    recorder_.save_answers.push_back(app::qt::QtSaveAnswer{temp_->path() + "/gone/card.png", 1});
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(recorder_.messages.last().first, QStringLiteral("保存失败"));
    QVERIFY(recorder_.messages.last().second.endsWith(temp_->path() + "/gone/card.png"));

    // Cancelled: nothing said.
    const auto said = recorder_.messages.size();
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(recorder_.save_requests.size(), 5);
    QCOMPARE(recorder_.messages.size(), said);
  }

  // --- Drop ------------------------------------------------------------------

  void dropOfOneAndOfSeveralFiles() {
    Start();
    const QString first = kSourceDir + "/QQshow/02.jpg";
    const QString second = kSourceDir + "/QQshow/03.bmp";
    struct Case {
      const char* what;
      QList<QUrl> urls;
      QPoint at;  // anywhere on the window: a box, the canvas, a label
    };
    const Case cases[] = {
        {"one file on the canvas", {QUrl::fromLocalFile(first)}, QPoint(100, 80)},
        {"several files on a box", {QUrl::fromLocalFile(second), QUrl::fromLocalFile(first)}, QPoint(360, 20)},
        {"a file on a label", {QUrl::fromLocalFile(first)}, QPoint(300, 100)},
    };
    for (const Case& c : cases) {
      B(Box::AvatarPath)->setText(QStringLiteral("before"));
      program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
      QMimeData data;
      data.setUrls(c.urls);
      QVERIFY2(Drop(data, c.at), c.what);
      QVERIFY2(Card() != app::qt::BareCard(), c.what);
      QCOMPARE(B(Box::AvatarPath)->text(), c.urls.first().toLocalFile());
      // Composed from the dropped file, as typing the path and pressing a key would.
      // Composed from the dropped file, as typing the path and pressing a
      // key would. (The tags' colours change from one card to the next, so
      // the avatar's frame is compared.)
      const QImage dropped = Card().copy(kAvatarFrame);
      QVERIFY(dropped != app::qt::BareCard().copy(kAvatarFrame));
      program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
      program_->Behaviour().ComposeCard();
      QCOMPARE(dropped, Card().copy(kAvatarFrame));
    }
    // A dropped avatar differs from the one before.
    QMimeData a, b;
    a.setUrls({QUrl::fromLocalFile(first)});
    b.setUrls({QUrl::fromLocalFile(second)});
    Drop(a, QPoint(100, 80));
    const QImage with_first = Card().copy(kAvatarFrame);
    Drop(b, QPoint(100, 80));
    QVERIFY(Card().copy(kAvatarFrame) != with_first);
  }

  void nonFileDropsAreIgnored() {
    Start();
    B(Box::AvatarPath)->setText(QStringLiteral("before"));
    const QImage card = Card();
    QMimeData web, text, both;
    web.setUrls({QUrl(QStringLiteral("https://hemu.example/a.png"))});
    text.setText(kSourceDir + "/QQshow/02.jpg");
    both.setText(QStringLiteral("words"));
    both.setUrls({QUrl(QStringLiteral("ftp://hemu.example/b.jpg"))});
    for (QMimeData* data : {&web, &text, &both}) {
      for (QPoint at : {QPoint(100, 80), QPoint(360, 20), QPoint(400, 128)}) {
        QVERIFY(!Drop(*data, at));
        QCOMPARE(B(Box::AvatarPath)->text(), QStringLiteral("before"));
        QCOMPARE(B(Box::Nickname)->GbkText(), std::string("KW-T"));
        QCOMPARE(Card(), card);
      }
    }
  }
};

QTEST_MAIN(QtCardActionsTest)
#include "qt_card_actions_test.moc"
