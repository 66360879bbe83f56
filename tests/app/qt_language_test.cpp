// The Qt program's language and font: Qt's own dialogs speak Chinese, and the
// window's font is looked for through the Chinese families the package names.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app/qt/program.h"
#include "platform/ui_font.h"

namespace {

// True when every letter of the text is a CJK ideograph or punctuation, the
// mnemonic ("打开(&O)") aside.
bool IsChinese(QString text) {
  text.remove(QRegularExpression(QStringLiteral("\\(&?[A-Za-z]\\)")));
  bool any = false;
  for (const QChar c : text) {
    if (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF)
      any = true;
    else if (c.isLetter())
      return false;
  }
  return any;
}

}  // namespace

class QtLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(app::qt::LoadQtTranslations(*qApp), "qt6-translations-l10n is not installed"); }

  void messageBoxButtonsSpeakChinese() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok);
    const QString ok = box.button(QMessageBox::Ok)->text();
    QVERIFY2(IsChinese(ok), qPrintable(ok));
  }

  void fileDialogSpeaksChinese_data() {
    QTest::addColumn<QString>("widget");
    QTest::newRow("open button") << QStringLiteral("buttonBox");
    QTest::newRow("file name label") << QStringLiteral("fileNameLabel");
    QTest::newRow("file type label") << QStringLiteral("fileTypeLabel");
  }
  void fileDialogSpeaksChinese() {
    QFETCH(QString, widget);
    // Qt's own dialog (the one the window shows), built but not shown.
    QFileDialog dialog(nullptr, QString(), QDir::tempPath(), QStringLiteral("*.jpg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QString text;
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>(widget)) {
      text = buttons->button(QDialogButtonBox::Open)->text();
    } else {
      auto* label = dialog.findChild<QWidget*>(widget);
      QVERIFY2(label, qPrintable(widget));
      text = label->property("text").toString();
    }
    QVERIFY2(IsChinese(text), qPrintable(text));
  }

  void applicationFontNamesTheChineseFamilies() {
    app::qt::SetUpApplication();
    QStringList expected;
    for (const char* family : platform::kUiFontFamilies) expected << QString::fromUtf8(family);
    QCOMPARE(QApplication::font().families(), expected);
  }
};

QTEST_MAIN(QtLanguageTest)
#include "qt_language_test.moc"
