#include "app/qt/program.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QStyleFactory>
#include <QTranslator>
#include <cmath>

#include "app/run_directory.h"
#include "card/card_background.h"
#include "platform/ui_font.h"

namespace app::qt {
namespace {

int ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 96;
  const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
  return dpi > 0 ? dpi : 96;
}

}  // namespace

Program::Program(ProgramSetup setup) {
  canvas_ =
      std::make_unique<canvas::CardCanvas>(font_, card::CardBackgroundBytes(), setup.dpi > 0 ? setup.dpi : ScreenDpi());
  window_ = std::make_unique<MainWindow>(*canvas_);
  toolkit_ = std::make_unique<QtToolkit>(*window_, std::move(setup.services));
  behaviour_ =
      std::make_unique<WindowBehaviour>(*toolkit_, *canvas_, setup.ticks ? *setup.ticks : platform::SystemTicks(),
                                        std::move(setup.run_directory), setup.separator, std::move(setup.saver));
  window_->SetBehaviour(behaviour_.get());
  // A dense screen's view draws the card shown again at its own scale.
  window_->Canvas()->SetDrawAgain(
      [behaviour = behaviour_.get()](canvas::CardCanvas& dense) { behaviour->DrawShownCardOn(dense); });
}

Program::~Program() {
  window_->SetBehaviour(nullptr);
  // The window goes first: its canvas view lets go of the canvas, and the
  // queued calls bound to it die with it.
  window_.reset();
}

void Program::Start() {
  window_->CentreOnScreen();
  behaviour_->OnCreated();
  window_->show();
  window_->activateWindow();
}

void SetUpApplication() {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  // The platform's default dialog font: 9 points, 12 pixels at 96 dpi, the
  // classic size the window's 24-pixel controls are laid out for.
  QStringList families;
  for (const char* family : platform::kUiFontFamilies) families << QString::fromUtf8(family);
  QFont font(families.front());
  font.setFamilies(families);
  font.setPixelSize(12);
  QApplication::setFont(font);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/showcard/showcard.png")));
  QApplication::setApplicationName(QStringLiteral("showcard"));
  QGuiApplication::setDesktopFileName(QStringLiteral(SHOWCARD_APP_ID));
}

bool LoadQtTranslations(QCoreApplication& application) {
  // The program speaks Chinese whatever the system's language, so Qt's own
  // dialogs do too: the file dialog's buttons and columns, the message
  // boxes' OK. Debian ships them in qt6-translations-l10n.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
    return true;
  }
  delete translator;
  return false;
}

int RunShowcard(int argc, char** argv) {
  // 1. The run directory, made the current folder.
  platform::Path run_directory = DetermineRunDirectory();
  EnterRunDirectory(run_directory);

  QApplication application(argc, argv);
  SetUpApplication();
  // Without a Chinese font every text would be boxes: say what to install,
  // in words the boxes' own font can show.
  if (platform::DefaultUiFont().path.empty())
    QMessageBox::warning(nullptr, QStringLiteral("showcard"), QString::fromUtf8(platform::kNoChineseFontNotice));
  LoadQtTranslations(application);

  // 2. The window, created hidden; its created event runs RunStartUp; shown.
  ProgramSetup setup;
  setup.run_directory = std::move(run_directory);
  setup.services = RealSystemServices();
  setup.saver = DefaultCardSaver();
  Program program(std::move(setup));
  program.Start();

  // 3. The event loop, until the window is closed.
  return QApplication::exec();
}

}  // namespace app::qt
