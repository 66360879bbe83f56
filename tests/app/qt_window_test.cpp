// The Qt front end of 窗口, run with QT_QPA_PLATFORM=offscreen.
// Message boxes, the file dialog and the shell's "open" are replaced; no real
// QFileDialog or QMessageBox is ever shown here.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/app_texts.h"
#include "app/qt/program.h"
#include "app/qt/theme.h"
#include "app/window_layout.h"
#include "card/card_background.h"
#include "card/initial_texts.h"
#include "platform/gbk.h"
#include "tests/app/qt_program_fixture.h"

using app::Box;
using app::qt::BareCard;

namespace {

const QString kSourceDir = QStringLiteral(SHOWCARD_SOURCE_DIR);

// Pixels of the avatar frame's interior that differ from the bare background.
int AvatarPixelsChanged(const QImage& card) {
  const QImage bare = BareCard();
  int n = 0;
  for (int y = 5; y < 133; ++y)
    for (int x = 5; x < 83; ++x)
      if (card.pixel(x, y) != bare.pixel(x, y)) ++n;
  return n;
}

}  // namespace

class QtWindowTest : public QObject, app::qt::QtProgramFixture {
  Q_OBJECT

 private:
  // Builds the program over the fake services; `run_directory` empty: the source tree.
  void Make(const QString& run_directory = QString(), app::CardSaver saver = {}) {
    app::qt::ProgramSetup setup;
    setup.run_directory = app::qt::PathFromQString(run_directory.isEmpty() ? kSourceDir : run_directory);
    setup.services = app::qt::FakeServices(recorder_);
    setup.ticks = &ticks_;
    setup.saver = std::move(saver);
    setup.dpi = 96;
    program_ = std::make_unique<app::qt::Program>(std::move(setup));
  }

  // Starts it, waits until the window is active and the first card is there.
  void StartAndSettle() {
    program_->Start();
    QVERIFY(QTest::qWaitForWindowActive(&W()));
    QTRY_VERIFY_WITH_TIMEOUT(Card() != BareCard(), 5000);
    QCOMPARE(QApplication::focusWidget(), B(Box::Nickname));
  }

  void Type(const QString& text) {
    for (const QChar c : text) {
      const Qt::Key key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue())
                          : (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('Z'))
                              ? Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'))
                          : c == QLatin1Char('-') ? Qt::Key_Minus
                                                  : Qt::Key_unknown;
      QTest::sendKeyEvent(QTest::Click, Handle(), key, QString(c), Qt::NoModifier);
    }
  }

 private slots:
  void initTestCase() { SetUpApplicationOnce(); }
  void init() { StartAfresh(); }
  void cleanup() { CleanUp(); }

  // --- The window and its controls -------------------------------

  void windowLayout() {
    Make();
    StartAndSettle();
    QCOMPARE(W().windowTitle(), QStringLiteral("Pinwell 禾木小站 hemu.example"));
    QCOMPARE(W().size(), QSize(501, 177));
    QCOMPARE(W().minimumSize(), W().maximumSize());  // fixed frame
    QVERIFY(W().windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(W().windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(W().windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(W().Canvas()->geometry(), QRect(8, 6, 275, 161));
    QCOMPARE(W().Canvas()->focusPolicy(), Qt::NoFocus);
    for (const app::BoxRules& entry : app::kBoxes) {
      QCOMPARE(B(entry.box)->geometry(), QRect(entry.rect.x, entry.rect.y, entry.rect.width, entry.rect.height));
      QCOMPARE(B(entry.box)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }
    const QStringList labels = {"昵称：", "Q  Q：", "签名：", "印象：", "QQ秀："};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(W().Label(static_cast<std::size_t>(i))->text(), labels[i]);
      QCOMPARE(W().Label(static_cast<std::size_t>(i))->focusPolicy(), Qt::NoFocus);
      // Each edit box lies above its label.
      QWidget* top = W().childAt(340, W().Label(static_cast<std::size_t>(i))->geometry().center().y());
      QVERIFY(qobject_cast<QLineEdit*>(top) != nullptr);
    }
    QCOMPARE(W().GenerateButton()->geometry(), QRect(294, 144, 90, 24));
    QCOMPARE(W().SaveButton()->geometry(), QRect(402, 144, 90, 24));
    QCOMPARE(W().GenerateButton()->text(), QStringLiteral("生成(&A)"));
    QCOMPARE(W().SaveButton()->text(), QStringLiteral("保存(&S)"));
    QVERIFY(!W().GenerateButton()->isDefault() && !W().GenerateButton()->autoDefault());
    QVERIFY(!W().SaveButton()->isDefault() && !W().SaveButton()->autoDefault());
  }

  void initialTexts() {
    Make();
    QCOMPARE(B(Box::Nickname)->GbkText(), card::kInitialNickname);
    QCOMPARE(B(Box::QqNumber)->GbkText(), card::kInitialQqNumber);
    QCOMPARE(B(Box::Signature)->text(), QStringLiteral("禾木小站  Hemu.Example"));
    QCOMPARE(B(Box::Impression)->text(), QStringLiteral("『请添加QQ581264079！』 "));
    QCOMPARE(B(Box::Impression)->GbkText().size(), std::size_t{24});
    QCOMPARE(B(Box::AvatarPath)->text(), QString());
    for (const app::BoxRules& entry : app::kBoxes) {
      QCOMPARE(B(entry.box)->cursorPosition(), 0);
      QVERIFY(!B(entry.box)->hasSelectedText());
    }
  }

  void canvasViewShowsThePixelsInABorder() {
    Make();
    StartAndSettle();
    const QImage shot = W().Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB888);
    QCOMPARE(shot.size(), QSize(275, 161));
    QCOMPARE(QColor(shot.pixel(0, 0)), QColor(0, 0, 0));
    QCOMPARE(QColor(shot.pixel(274, 160)), QColor(0, 0, 0));
    QCOMPARE(QColor(shot.pixel(137, 0)), QColor(0, 0, 0));
    const QImage card = Card();
    QCOMPARE(shot.copy(1, 1, 273, 159), card);
    // A change of the pixels repaints the view.
    program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
    QTRY_COMPARE(W().Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB888).copy(1, 1, 273, 159),
                 BareCard());
  }

  // What assistive tools are told: the boxes by their labels, the buttons by
  // their captions, the canvas as a picture of the card it shows now.
  void accessibleNamesAndRoles() {
    Make();
    StartAndSettle();
    struct Expected {
      QWidget* widget;
      QAccessible::Role role;
      QString name;
    };
    const QList<Expected> expected = {
        {B(Box::Nickname), QAccessible::EditableText, "昵称"},
        {B(Box::QqNumber), QAccessible::EditableText, "QQ"},
        {B(Box::Signature), QAccessible::EditableText, "签名"},
        {B(Box::Impression), QAccessible::EditableText, "印象"},
        {B(Box::AvatarPath), QAccessible::EditableText, "QQ秀"},
        {W().GenerateButton(), QAccessible::Button, "生成"},
        {W().SaveButton(), QAccessible::Button, "保存"},
        {W().Canvas(), QAccessible::Graphic, "名片"},
    };
    for (const Expected& e : expected) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(e.widget);
      QVERIFY2(a, qPrintable(e.name));
      QCOMPARE(a->role(), e.role);
      QCOMPARE(a->text(QAccessible::Name), e.name);
    }
    // Each box is labelled by its label, for tools that follow the relation.
    QAccessibleInterface* nickname = QAccessible::queryAccessibleInterface(B(Box::Nickname));
    const auto labelled_by = nickname->relations(QAccessible::Label);
    QVERIFY(!labelled_by.isEmpty());
    QCOMPARE(labelled_by.first().first->object(), W().Label(0));

    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(W().Canvas());
    QCOMPARE(picture->text(QAccessible::Description),
             QStringLiteral("KW-T(581264079)；签名：禾木小站  Hemu.Example；印象：『请添加QQ581264079！』 "));
    // Typed text shows in the description once a key composes the card again.
    Focus(Box::Signature);
    B(Box::Signature)->selectAll();
    Type("abc");
    Key(Qt::Key_A, Qt::AltModifier);  // 生成
    QCOMPARE(picture->text(QAccessible::Description),
             QStringLiteral("KW-T(581264079)；签名：abc；印象：『请添加QQ581264079！』 "));
  }

  void themeIsAStyleSheet() {
    Make();
    StartAndSettle();
    const QString sheet = qApp->styleSheet();
    QVERIFY(sheet.contains("#C6C5D7"));
    QVERIFY(sheet.contains("qlineargradient"));
    QVERIFY(sheet.contains("border-radius"));
    QCOMPARE(sheet, app::qt::VisualThemeStyleSheet(3));
    // An edit box: a one-pixel outer frame in #C6C5D7, the window colour inside it.
    const QImage box = B(Box::Signature)->grab().toImage();
    QCOMPARE(QColor(box.pixel(0, 12)), QColor(0xC6, 0xC5, 0xD7));
    QCOMPARE(QColor(box.pixel(80, 0)), QColor(0xC6, 0xC5, 0xD7));
    QCOMPARE(QColor(box.pixel(1, 12)), QColor(0xFF, 0xFF, 0xFF));
    // A push button: a gradient face.
    const QImage button = W().SaveButton()->grab().toImage();
    QVERIFY(QColor(button.pixel(45, 3)) != QColor(button.pixel(45, 20)));
  }

  // --- Keys: the Enter chain ------------------------------------------------

  void enterChainAndItsSelections() {
    Make();
    StartAndSettle();
    Key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), B(Box::QqNumber));
    QCOMPARE(B(Box::QqNumber)->selectedText(), QStringLiteral("581264079"));
    QCOMPARE(B(Box::QqNumber)->cursorPosition(), 9);
    Key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), B(Box::Signature));
    QCOMPARE(B(Box::Signature)->selectedText(), B(Box::Signature)->text());
    // 250 bytes in the impression box: its first 200 bytes get selected.
    QString long_text;
    for (int i = 0; i < 125; ++i) long_text += QStringLiteral("中");
    B(Box::Impression)->setText(long_text);
    Key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), B(Box::Impression));
    QCOMPARE(B(Box::Impression)->selectedText(), long_text.left(100));
    QCOMPARE(B(Box::Impression)->selectionStart(), 0);
    QVERIFY(recorder_.file_requests.isEmpty());
  }

  void enterWithModifiersAndOnTheKeypad() {
    Make();
    StartAndSettle();
    for (auto mods : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
                      Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
      Focus(Box::Nickname);
      Key(mods == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return, mods);
      QCOMPARE(QApplication::focusWidget(), B(Box::QqNumber));
      QCOMPARE(B(Box::QqNumber)->selectedText(), QStringLiteral("581264079"));
    }
  }

  void enterInTheImpressionBoxOpensThePickerWithoutComposing() {
    Make();
    StartAndSettle();
    const QImage before = Card();
    QWidget* focus_at_dialog = nullptr;
    recorder_.on_dialog = [&] { focus_at_dialog = QApplication::focusWidget(); };
    Focus(Box::Impression);
    const QString impression = B(Box::Impression)->text();
    Key(Qt::Key_Return);
    QCOMPARE(recorder_.file_requests.size(), 1);
    QCOMPARE(focus_at_dialog, B(Box::AvatarPath));
    QCOMPARE(QApplication::focusWidget(), B(Box::AvatarPath));
    QCOMPARE(B(Box::Impression)->text(), impression);
    QCOMPARE(Card(), before);  // not composed
  }

  void enterOnAButtonDoesNothing() {
    Make();
    StartAndSettle();
    W().GenerateButton()->setFocus(Qt::OtherFocusReason);
    QSignalSpy clicks(W().GenerateButton(), &QPushButton::clicked);
    Key(Qt::Key_Return);
    QTest::qWait(50);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(QApplication::focusWidget(), W().GenerateButton());
    Key(Qt::Key_Space);  // Space clicks it
    QTRY_COMPARE(clicks.count(), 1);
  }

  // --- Byte limits and the QQ filter ---------------------------------------

  void byteLimitsWithChineseText() {
    Make();
    StartAndSettle();
    B(Box::Nickname)->clear();
    Type(QStringLiteral("中文字符六个"));  // 12 bytes
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("中文字符六个"));
    Type(QStringLiteral("七"));
    Type(QStringLiteral("a"));
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("中文字符六个"));
    QCOMPARE(B(Box::Nickname)->GbkText().size(), std::size_t{12});

    B(Box::Nickname)->setText(QStringLiteral("abcdefghijk"));  // 11 bytes
    B(Box::Nickname)->end(false);
    Type(QStringLiteral("中"));  // two bytes do not fit in one
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abcdefghijk"));
    Type(QStringLiteral("l"));  // the twelfth byte fits
    Type(QStringLiteral("m"));  // the thirteenth does not
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abcdefghijkl"));

    // Typing over a selection replaces it within the limit.
    B(Box::Nickname)->selectAll();
    Type(QStringLiteral("禾"));
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("禾"));
  }

  void pastedInputIsCutToWhatFits() {
    Make();
    StartAndSettle();
    B(Box::Nickname)->setText(QStringLiteral("KW-T"));
    B(Box::Nickname)->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("禾木小站你好"));  // 12 bytes, 8 fit
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("KW-T禾木小站"));
    QCOMPARE(B(Box::Nickname)->cursorPosition(), 8);

    B(Box::Nickname)->setText(QStringLiteral("abcdefghij"));  // 10 bytes: 1 Chinese character fits
    B(Box::Nickname)->setCursorPosition(3);
    QGuiApplication::clipboard()->setText(QStringLiteral("中文"));
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abc中defghij"));

    B(Box::Nickname)->setText(QStringLiteral("abcdefghijk"));  // 11 bytes: nothing Chinese fits
    B(Box::Nickname)->end(false);
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abcdefghijk"));
  }

  void pasteKeepsTheTextBeforeTheFirstLineBreak() {
    Make();
    StartAndSettle();
    struct Case {
      Box box;
      QString before;
      QString pasted;
      QString after;
    };
    const Case cases[] = {
        {Box::Signature, "", "abc\r\ndef", "abc"},  {Box::Signature, "x", "abc\ndef", "xabc"},
        {Box::Impression, "x", "abc\rdef", "xabc"}, {Box::Nickname, "", "KW\r\n1234567890", "KW"},
        {Box::QqNumber, "1", "23\n45", "123"},      {Box::Signature, "x", "\r\nabc", "x"},
    };
    for (const Case& c : cases) {
      Focus(c.box);
      B(c.box)->setText(c.before);
      B(c.box)->end(false);
      QGuiApplication::clipboard()->setText(c.pasted);
      Key(Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(B(c.box)->text(), c.after);
    }
    // The rule binds the user's input: a path the program puts in stays whole.
    program_->Toolkit().SetBoxPath(Box::AvatarPath, std::filesystem::path("/tmp/a\nb.jpg"));
    QCOMPARE(B(Box::AvatarPath)->text(), QStringLiteral("/tmp/a\nb.jpg"));
  }

  void aPasteOfWhichNothingGoesInChangesNothing() {
    Make();
    StartAndSettle();
    Focus(Box::Nickname);
    B(Box::Nickname)->setText(QStringLiteral("abcdefghijkl"));  // 12 bytes
    B(Box::Nickname)->setSelection(11, 1);
    // A line break first, or a character that needs two bytes where one is free.
    for (const QString& pasted : {QStringLiteral("\r\nz"), QStringLiteral("中文")}) {
      QGuiApplication::clipboard()->setText(pasted);
      Key(Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abcdefghijkl"));
      QCOMPARE(B(Box::Nickname)->selectedText(), QStringLiteral("l"));
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("mn"));  // over the selection, "m" fits
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abcdefghijkm"));
  }

  // The boxes of card text take only characters that have a GBK form, however
  // they come; the rest of a paste stays. The path box takes any.
  void onlyCharactersWithAGbkFormGoIn() {
    Make();
    StartAndSettle();
    const QString emoji = QStringLiteral("\U0001F600");
    for (const Box box : {Box::Nickname, Box::QqNumber, Box::Signature, Box::Impression}) {
      Focus(box);
      B(box)->setText(QStringLiteral("12"));
      B(box)->end(false);
      Type(QStringLiteral("ë"));
      QTest::sendKeyEvent(QTest::Click, Handle(), Qt::Key_unknown, emoji, Qt::NoModifier);
      QInputMethodEvent composed;
      composed.setCommitString(QStringLiteral("ë"));
      QApplication::sendEvent(B(box), &composed);
      QCOMPARE(B(box)->text(), QStringLiteral("12"));
      QGuiApplication::clipboard()->setText(QStringLiteral("3ë4") + emoji + QStringLiteral("5"));
      Key(Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(B(box)->text(), QStringLiteral("12345"));
      B(box)->selectAll();
      QGuiApplication::clipboard()->setText(QStringLiteral("ë") + emoji);  // none of it goes in
      Key(Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(B(box)->selectedText(), QStringLiteral("12345"));
    }
    Focus(Box::Nickname);
    B(Box::Nickname)->clear();
    Type(QStringLiteral("café"));  // é is a pinyin letter of GBK
    QCOMPARE(B(Box::Nickname)->GbkText(), std::string("caf\xA8\xA6"));

    Focus(Box::AvatarPath);
    B(Box::AvatarPath)->setText(QStringLiteral("/zo"));
    B(Box::AvatarPath)->end(false);
    Type(QStringLiteral("ë"));
    QGuiApplication::clipboard()->setText(QStringLiteral("/") + emoji + QStringLiteral(".jpg"));
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(B(Box::AvatarPath)->text(), QStringLiteral("/zoë/") + emoji + QStringLiteral(".jpg"));
  }

  // With no text on the clipboard (the card copied as a picture) a paste,
  // by either key, leaves the box and its selection as they are.
  void aPasteWithNoTextChangesNothing() {
    Make();
    StartAndSettle();
    auto* picture = new QMimeData;
    picture->setImageData(Card());
    QGuiApplication::clipboard()->setMimeData(picture);
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    for (const Box box : {Box::Nickname, Box::QqNumber, Box::Signature, Box::Impression, Box::AvatarPath}) {
      Focus(box);
      B(box)->setText(QStringLiteral("123"));
      B(box)->setSelection(1, 2);
      Key(Qt::Key_V, Qt::ControlModifier);
      Key(Qt::Key_Insert, Qt::ShiftModifier);
      QCOMPARE(B(box)->text(), QStringLiteral("123"));
      QCOMPARE(B(box)->selectedText(), QStringLiteral("23"));
      // The box's own menu offers no paste then.
      std::unique_ptr<QMenu> menu(B(box)->createStandardContextMenu());
      for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("edit-paste")) QVERIFY(!action->isEnabled());
    }
  }

  // The selection is shown only while its box has the focus: not in a window
  // that is not active, and again once it is.
  void theSelectionShowsOnlyWhileTheBoxHasTheFocus() {
    Make();
    StartAndSettle();
    const QColor highlight(0x31, 0x69, 0xC6);
    const auto highlighted = [&](Box box) {
      const QImage shot = B(box)->grab().toImage();
      int n = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
          if (QColor(shot.pixel(x, y)) == highlight) ++n;
      return n;
    };
    Key(Qt::Key_Return);  // FocusAndSelect(编辑框_QQ)
    QCOMPARE(B(Box::QqNumber)->selectedText(), QStringLiteral("581264079"));
    QVERIFY(highlighted(Box::QqNumber) > 0);

    QWidget other;
    other.resize(100, 50);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY(!W().isActiveWindow());
    QCOMPARE(highlighted(Box::QqNumber), 0);
    QCOMPARE(B(Box::QqNumber)->selectedText(), QStringLiteral("581264079"));  // kept, only not shown

    other.hide();
    W().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&W()));
    QCOMPARE(QApplication::focusWidget(), B(Box::QqNumber));
    QTRY_VERIFY(highlighted(Box::QqNumber) > 0);
  }

  void euroSignIsOneByteAtTheLimit() {
    Make();
    StartAndSettle();
    Focus(Box::Nickname);
    B(Box::Nickname)->setText(QStringLiteral("abcdefghijk"));  // 11 bytes
    B(Box::Nickname)->end(false);
    Type(QStringLiteral("€"));  // the twelfth byte
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abcdefghijk€"));
    Type(QStringLiteral("a"));
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abcdefghijk€"));
    QCOMPARE(B(Box::Nickname)->GbkText(), std::string("abcdefghijk\x80"));

    B(Box::Nickname)->setText(QStringLiteral("abcdefghij"));  // 10 bytes
    B(Box::Nickname)->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("€中"));
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abcdefghij€"));
    B(Box::Nickname)->setText(QStringLiteral("abcdefghi"));  // 9 bytes
    B(Box::Nickname)->end(false);
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("abcdefghi€中"));

    // Enter selects the first 200 bytes of the next box: "€" and 99 "中".
    QString impression = QStringLiteral("€");
    for (int i = 0; i < 125; ++i) impression += QStringLiteral("中");
    B(Box::Impression)->setText(impression);
    Focus(Box::Signature);
    Key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), B(Box::Impression));
    QCOMPARE(B(Box::Impression)->selectedText(), impression.left(100));
  }

  void qqFilterAppliesWithCtrlAltToo() {
    Make();
    StartAndSettle();
    const auto ctrl_alt = Qt::ControlModifier | Qt::AltModifier;
    Focus(Box::Signature);  // AltGr types in an ordinary box
    B(Box::Signature)->clear();
    QTest::sendKeyEvent(QTest::Click, Handle(), Qt::Key_Period, QStringLiteral("."), ctrl_alt);
    QCOMPARE(B(Box::Signature)->text(), QStringLiteral("."));
    Focus(Box::QqNumber);
    B(Box::QqNumber)->clear();
    QTest::sendKeyEvent(QTest::Click, Handle(), Qt::Key_Period, QStringLiteral("."), ctrl_alt);
    QTest::sendKeyEvent(QTest::Click, Handle(), Qt::Key_Q, QStringLiteral("q"), ctrl_alt);
    QCOMPARE(B(Box::QqNumber)->text(), QString());
    QTest::sendKeyEvent(QTest::Click, Handle(), Qt::Key_5, QStringLiteral("5"), ctrl_alt);
    QTest::sendKeyEvent(QTest::Click, Handle(), Qt::Key_Minus, QStringLiteral("-"), ctrl_alt);
    QCOMPARE(B(Box::QqNumber)->text(), QStringLiteral("5-"));
  }

  void qqFilter() {
    Make();
    StartAndSettle();
    Focus(Box::QqNumber);
    B(Box::QqNumber)->clear();
    Type(QStringLiteral("a"));
    QCOMPARE(B(Box::QqNumber)->text(), QString());
    Type(QStringLiteral("12-3"));
    QCOMPARE(B(Box::QqNumber)->text(), QStringLiteral("12-3"));
    Type(QStringLiteral("中 x.+"));
    QCOMPARE(B(Box::QqNumber)->text(), QStringLiteral("12-3"));
    Type(QStringLiteral("456789"));  // ten bytes
    QCOMPARE(B(Box::QqNumber)->text(), QStringLiteral("12-3456789"));
    Type(QStringLiteral("0"));  // an eleventh byte is refused
    QCOMPARE(B(Box::QqNumber)->text(), QStringLiteral("12-3456789"));
    // Pasted text is not filtered.
    B(Box::QqNumber)->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(B(Box::QqNumber)->text(), QStringLiteral("abc"));
    // Backspace passes the filter.
    Key(Qt::Key_Backspace);
    QCOMPARE(B(Box::QqNumber)->text(), QStringLiteral("ab"));
  }

  void unlimitedBoxesTakeLongText() {
    Make();
    StartAndSettle();
    Focus(Box::Signature);
    B(Box::Signature)->clear();
    Type(QString(300, QLatin1Char('x')));
    QCOMPARE(B(Box::Signature)->text().size(), 300);
  }

  // --- Tab order and Esc ----------------------------------------------------

  void tabOrderBothWays() {
    Make();
    StartAndSettle();
    const QList<QWidget*> order = {W().GenerateButton(), W().SaveButton(),   B(Box::Nickname),  B(Box::QqNumber),
                                   B(Box::Signature),    B(Box::Impression), B(Box::AvatarPath)};
    W().GenerateButton()->setFocus(Qt::OtherFocusReason);
    for (int i = 1; i <= 7; ++i) {
      Key(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), order[i % 7]);
    }
    for (int i = 6; i >= 0; --i) {
      Key(Qt::Key_Tab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget(), order[i]);
    }
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), order[6]);
    // Tab in the path box goes to 生成 and composes nothing. (The Shift key
    // pressed alone in it for the Shift+Tab above did compose.)
    program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
    const QImage card = Card();
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), W().GenerateButton());
    QCOMPARE(Card(), card);
    QCOMPARE(recorder_.file_requests.size(), 0);
    // Shift+Tab in the nickname box goes to 保存.
    Focus(Box::Nickname);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), W().SaveButton());
  }

  void arrowKeysOnAButtonDoNothing() {
    Make();
    StartAndSettle();
    for (QPushButton* button : {W().GenerateButton(), W().SaveButton()}) {
      button->setFocus(Qt::OtherFocusReason);
      QTRY_COMPARE(QApplication::focusWidget(), button);
      for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        Key(key);
        QCOMPARE(QApplication::focusWidget(), button);
      }
    }
    QCOMPARE(recorder_.messages.size(), 1);  // the credit box only: nothing was clicked
  }

  void escClosesTheWindowFromAnyBox() {
    for (Box box : {Box::Nickname, Box::QqNumber, Box::Signature, Box::Impression, Box::AvatarPath}) {
      Make();
      StartAndSettle();
      Focus(box);
      const QImage card = Card();
      Key(Qt::Key_Escape);
      QTRY_VERIFY(!W().isVisible());
      // The window is the program's only one and quits it when closed.
      QVERIFY(W().testAttribute(Qt::WA_QuitOnClose));
      QVERIFY(W().isWindow());
      QCOMPARE(Card(), card);  // Esc composes nothing
      program_.reset();
    }
  }

  // --- Alt mnemonics --------------------------------------------------------

  void altAComposes() {
    Make();
    StartAndSettle();
    program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
    QCOMPARE(Card(), BareCard());
    Focus(Box::Signature);
    const QString text = B(Box::Signature)->text();
    Key(Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(Card() != BareCard());
    QCOMPARE(B(Box::Signature)->text(), text);  // the key was consumed
    // Other modifiers may be held too.
    program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
    Key(Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
    QTRY_VERIFY(Card() != BareCard());
    // Alt with another letter finds nothing and types nothing.
    program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
    Key(Qt::Key_X, Qt::AltModifier);
    QTest::qWait(150);
    QCOMPARE(Card(), BareCard());
    QCOMPARE(B(Box::Signature)->text(), text);
  }

  void altSSavesAndShowsTheOutcome() {
    Make(temp_->path(), app::DefaultCardSaver());
    StartAndSettle();
    Focus(Box::Impression);
    Key(Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(recorder_.messages.size(), 2);  // the credit box, then the save
    QCOMPARE(recorder_.messages[1].first, QStringLiteral("保存成功"));
    const QString first = temp_->path() + "/IMG1.jpg";
    QVERIFY2(recorder_.messages[1].second.endsWith(first), qPrintable(recorder_.messages[1].second));
    QVERIFY(!recorder_.messages[1].second.contains('\r'));
    QVERIFY(QFile::exists(first));
    QVERIFY(QFile::exists(temp_->path() + "/temp"));
    // The button itself, with the mouse.
    QTest::mouseClick(W().SaveButton(), Qt::LeftButton);
    QTRY_COMPARE(recorder_.messages.size(), 3);
    QVERIFY(recorder_.messages[2].second.endsWith(temp_->path() + "/IMG2.jpg"));
    QVERIFY(QFile::exists(temp_->path() + "/IMG2.jpg"));
    QCOMPARE(QImage(temp_->path() + "/IMG2.jpg").size(), QSize(273, 159));
  }

  // --- 编辑框_URL composes before the key lands ------------------------------

  void pathBoxComposesBeforeTheKeyLands() {
    Make();
    StartAndSettle();
    const QString path = kSourceDir + "/QQshow/01.jpg";
    B(Box::AvatarPath)->setText(path);
    Focus(Box::AvatarPath);
    B(Box::AvatarPath)->end(false);
    program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
    Type(QStringLiteral("x"));
    QCOMPARE(B(Box::AvatarPath)->text(), path + "x");
    QVERIFY(AvatarPixelsChanged(Card()) > 1000);  // composed from the path without the "x"
    program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
    Key(Qt::Key_Left);  // an arrow key composes too, now from the path with the "x"
    QVERIFY(Card() != BareCard());
    QCOMPARE(AvatarPixelsChanged(Card()), 0);  // no such file: no avatar
    QCOMPARE(B(Box::AvatarPath)->cursorPosition(), path.size());
  }

  void modifierAloneAndF1InThePathBoxCompose() {
    Make();
    StartAndSettle();
    Focus(Box::AvatarPath);
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_F1, Qt::Key_Control, Qt::Key_Down, Qt::Key_Return}) {
      program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
      QTest::sendKeyEvent(QTest::Press, Handle(), key, QString(), Qt::NoModifier);
      QVERIFY2(Card() != BareCard(), qPrintable(QString::number(key, 16)));
      QTest::sendKeyEvent(QTest::Release, Handle(), key, QString(), Qt::NoModifier);
    }
    QCOMPARE(recorder_.file_requests.size(), 0);
  }

  void autoRepeatComposesEachTime() {
    Make();
    StartAndSettle();
    Focus(Box::AvatarPath);
    for (int i = 0; i < 3; ++i) {
      program_->Canvas().SetBackgroundPicture(card::CardBackgroundBytes());
      QTest::simulateEvent(Handle(), true, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"), i > 0);
      QVERIFY(Card() != BareCard());
    }
    QTest::simulateEvent(Handle(), false, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"), false);
  }

  // --- The picker --------------------------------------------------

  void pickerConfirmAndCancel() {
    Make();
    StartAndSettle();
    const QString first = kSourceDir + "/QQshow/01.jpg";
    QCOMPARE(B(Box::AvatarPath)->text(), first);  // set by the start-up
    const QImage card = Card();

    // A left click into the box opens the dialog when the button is released.
    recorder_.file_answers.push_back(kSourceDir + "/QQshow/03.bmp");
    QTest::mousePress(B(Box::AvatarPath), Qt::LeftButton, {}, QPoint(20, 12));
    QCOMPARE(recorder_.file_requests.size(), 0);
    QTest::mouseRelease(B(Box::AvatarPath), Qt::LeftButton, {}, QPoint(20, 12));
    QCOMPARE(recorder_.file_requests.size(), 1);
    const app::qt::QtFileDialogRequest& r = recorder_.file_requests[0];
    QCOMPARE(r.initial_folder, kSourceDir + "/QQshow");
    QCOMPARE(r.initial_file_name, QString());
    QCOMPARE(r.title, QString());
    QCOMPARE(r.name_filters.size(), 2);
    QVERIFY(r.name_filters[0].startsWith(QStringLiteral("图片文件（*.jpg，*.gif，*.bmp） (")));
    QVERIFY(r.name_filters[1].startsWith(
        QStringLiteral("所有图片（*.jpg，*.jpeg，*.jpe，*.jfif，*.png，*.gif，*.bmp，*.webp，*.heic，*.heif，*.avif，"
                       "*.ico，*.cur，*.pcx） (")));
    QCOMPARE(r.selected_filter, 0);
    QCOMPARE(B(Box::AvatarPath)->text(), kSourceDir + "/QQshow/03.bmp");
    QCOMPARE(Card(), card);  // the new path takes effect at the next composition

    // Typed by hand, then the picker is cancelled: the box keeps what was typed.
    B(Box::AvatarPath)->setText(QStringLiteral("typed by hand"));
    QTest::mouseClick(B(Box::AvatarPath), Qt::LeftButton);
    QCOMPARE(recorder_.file_requests.size(), 2);
    QCOMPARE(recorder_.file_requests[1].initial_file_name, kSourceDir + "/QQshow/03.bmp");
    QCOMPARE(B(Box::AvatarPath)->text(), QStringLiteral("typed by hand"));

    // A right click opens nothing.
    QTest::mouseClick(B(Box::AvatarPath), Qt::RightButton);
    QCOMPARE(recorder_.file_requests.size(), 2);
  }

  void pickerPatternsMatchEitherLetterCase() {
    Make();
    program_->Behaviour().PickAvatar();
    QCOMPARE(recorder_.file_requests.size(), 1);
    const QString filter = recorder_.file_requests[0].name_filters[0];
    const QRegularExpression split(QStringLiteral("\\(([^()]*)\\)$"));
    const auto m = split.match(filter);
    QVERIFY(m.hasMatch());
    const QStringList patterns = m.captured(1).split(' ', Qt::SkipEmptyParts);
    QCOMPARE(patterns.size(), 3);
    auto matches = [&](const QString& name) {
      for (const QString& p : patterns)
        if (QRegularExpression::fromWildcard(p, Qt::CaseSensitive).match(name).hasMatch()) return true;
      return false;
    };
    for (const char* name : {"a.jpg", "B.JPG", "c.Jpg", "d.gif", "E.GIF", "f.bmp", "G.BMP", "头像.jpg"})
      QVERIFY2(matches(QString::fromUtf8(name)), name);
    for (const char* name : {"a.png", "b.jpeg", "c.jpg.txt", "bmp"}) QVERIFY2(!matches(QString::fromUtf8(name)), name);
  }

  // --- The start-up -------------------------------------------------

  void startUpOrder() {
    Make();
    bool visible_at_credit = true;
    QString sheet_at_credit;
    bool opened_before_credit = true;
    recorder_.on_message = [&] {
      visible_at_credit = W().isVisible();
      sheet_at_credit = qApp->styleSheet();
      opened_before_credit = !recorder_.opened.isEmpty();
    };
    QElapsedTimer shown;
    program_->Start();
    shown.start();
    QCOMPARE(recorder_.log, (QStringList{"message Hemu.Example", "open hemu.example"}));
    QVERIFY(!visible_at_credit);                   // the credit box stands alone
    QVERIFY(sheet_at_credit.contains("#C6C5D7"));  // drawn in the theme already
    QVERIFY(!opened_before_credit);
    QCOMPARE(recorder_.messages[0].first, QStringLiteral("Hemu.Example"));
    QCOMPARE(recorder_.messages[0].second, QStringLiteral("本软件由 KW-T（581264079）制作\n禾木小站  Hemu.Example"));
    QCOMPARE(recorder_.opened, QStringList{"hemu.example"});
    QCOMPARE(app::qt::ShellAddress("hemu.example"), QStringLiteral("http://hemu.example"));
    QVERIFY(W().isVisible());
    QCOMPARE(B(Box::AvatarPath)->text(), QString());  // set once the event loop runs

    QVERIFY(QTest::qWaitForWindowActive(&W()));
    QCOMPARE(QApplication::focusWidget(), B(Box::Nickname));
    QCOMPARE(B(Box::Nickname)->selectedText(), QStringLiteral("KW-T"));
    QTRY_COMPARE(B(Box::AvatarPath)->text(), kSourceDir + "/QQshow/01.jpg");
    QCOMPARE(Card(), BareCard());
    QTRY_VERIFY_WITH_TIMEOUT(Card() != BareCard(), 5000);
    QVERIFY2(shown.elapsed() >= 295, qPrintable(QString::number(shown.elapsed())));
    QVERIFY(AvatarPixelsChanged(Card()) > 1000);  // with the first avatar

    // Typing right away replaces the selected "KW-T".
    Type(QStringLiteral("Z"));
    QCOMPARE(B(Box::Nickname)->text(), QStringLiteral("Z"));
  }

  void windowClosedBeforeTheFirstCard() {
    Make();
    program_->Start();
    QVERIFY(QTest::qWaitForWindowActive(&W()));
    Key(Qt::Key_Escape);
    QTRY_VERIFY(!W().isVisible());
    program_.reset();  // the program ends; the queued composition goes with it
    QTest::qWait(400);
  }

  // Run from a folder whose name GBK cannot spell (and a "€", one byte in code
  // page 936): the path box shows it as it is, the first card has its
  // avatar, the dialog opens there, a chosen file outside GBK is taken, and
  // the save lands in that folder.
  void runFromAFolderNamedOutsideGbk() {
    const QString folder = temp_->path() + QStringLiteral("/Área de Trabalho/价€");
    QVERIFY(QDir().mkpath(folder + "/QQshow"));
    QVERIFY(QFile::copy(kSourceDir + "/QQshow/01.jpg", folder + "/QQshow/01.jpg"));
    QVERIFY(QFile::copy(kSourceDir + "/QQshow/02.jpg", folder + QStringLiteral("/QQshow/straße.jpg")));
    Make(folder, app::DefaultCardSaver());
    StartAndSettle();
    QCOMPARE(B(Box::AvatarPath)->text(), folder + "/QQshow/01.jpg");
    QVERIFY(AvatarPixelsChanged(Card()) > 1000);

    recorder_.file_answers.push_back(folder + QStringLiteral("/QQshow/straße.jpg"));
    program_->Behaviour().PickAvatar();
    QCOMPARE(recorder_.file_requests.last().initial_folder, folder + "/QQshow");
    QCOMPARE(B(Box::AvatarPath)->text(), folder + QStringLiteral("/QQshow/straße.jpg"));
    const QImage first = Card();
    program_->Behaviour().ComposeCard();
    QVERIFY(Card() != first);  // the chosen avatar is drawn
    QVERIFY(AvatarPixelsChanged(Card()) > 1000);

    QTest::mouseClick(W().SaveButton(), Qt::LeftButton);
    QTRY_COMPARE(recorder_.messages.size(), 2);
    QCOMPARE(recorder_.messages[1].first, QStringLiteral("保存成功"));
    QVERIFY2(recorder_.messages[1].second.endsWith(folder + "/IMG1.jpg"), qPrintable(recorder_.messages[1].second));
    QCOMPARE(QImage(folder + "/IMG1.jpg").size(), QSize(273, 159));
    QVERIFY(!QFile::exists(temp_->path() + QStringLiteral("/Área de Trabalho/IMG1.jpg")));
  }

  void missingFirstAvatar() {
    Make(temp_->path());
    StartAndSettle();
    QCOMPARE(B(Box::AvatarPath)->text(), temp_->path() + "/QQshow/01.jpg");
    QCOMPARE(AvatarPixelsChanged(Card()), 0);
  }
};

QTEST_MAIN(QtWindowTest)
#include "qt_window_test.moc"
