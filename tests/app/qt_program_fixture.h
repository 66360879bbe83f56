#pragma once
// What the Qt front end's tests share: the program under test over replaced
// services, the parts of its window they reach, and the bare card.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>
#include <utility>

#include "app/qt/program.h"
#include "app/window_behaviour.h"
#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "card/card_background.h"
#include "platform/gbk.h"
#include "platform/tick_counter.h"
#include "tests/app/qt_fake_services.h"

namespace app::qt {

// The card's background with nothing drawn on it, as the window draws it at 96 dpi.
inline QImage BareCard() {
  canvas::FontFace font = canvas::OpenUiFont();
  canvas::CardCanvas bare(font, card::CardBackgroundBytes(), 96);
  return QImage(bare.Pixels(), canvas::CardCanvas::kWidth, canvas::CardCanvas::kHeight, canvas::CardCanvas::kWidth * 3,
                QImage::Format_RGB888)
      .copy();
}

class QtProgramFixture {
 protected:
  // What the program's replaced services were asked; it comes first so that
  // it outlives the program, whose services refer to it.
  FakeSystem recorder_;
  platform::FixedTickCounter ticks_{1000};
  std::unique_ptr<Program> program_;
  std::unique_ptr<QTemporaryDir> temp_;

  MainWindow& W() { return program_->Window(); }
  GbkLineEdit* B(Box box) { return W().BoxWidget(box); }
  QWindow* Handle() { return W().windowHandle(); }
  QImage Card() { return W().Canvas()->CardImage(); }

  void Focus(Box box) {
    B(box)->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), B(box));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Handle(), key, mods); }

  // For initTestCase: the application as the program sets it up.
  static void SetUpApplicationOnce() {
    QApplication::setQuitOnLastWindowClosed(false);
    SetUpApplication();
  }
  // For init: nothing recorded yet, and a fresh temporary folder.
  void StartAfresh() {
    recorder_ = FakeSystem{};
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
  }
  // The program over the fake services, saving into the temporary folder,
  // its window active and its avatar path box filled in (the start-up path
  // points into the temporary folder, where there is no avatar).
  void StartSavingIntoTemp() {
    ProgramSetup setup;
    setup.run_directory = platform::GbkFromUtf8(temp_->path().toStdString());
    setup.services = FakeServices(recorder_);
    setup.ticks = &ticks_;
    setup.saver = app::DefaultCardSaver();
    setup.dpi = 96;
    program_ = std::make_unique<Program>(std::move(setup));
    program_->Start();
    QVERIFY(QTest::qWaitForWindowActive(&W()));
    QTRY_VERIFY_WITH_TIMEOUT(!B(Box::AvatarPath)->text().isEmpty(), 5000);
    QTest::qWait(400);
  }
  // For cleanup: the window gone, the folder removed, the style as it was.
  void CleanUp() {
    program_.reset();
    temp_.reset();
    qApp->setStyleSheet(QString());
  }
};

}  // namespace app::qt
