// showcard.exe: the card maker's window program, native Windows front end.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/run_directory.h"
#include "app/win32/dpi.h"
#include "app/win32/main_window.h"
#include "app/win32/win32_toolkit.h"
#include "app/window_behaviour.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "platform/files.h"
#include "platform/tick_counter.h"

namespace {

// --help or --version among the arguments: prints the answer where the
// caller reads it (a redirected stdout, else the console that started the
// program).
bool AnsweredWithoutWindow() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  // The options are ASCII; any other argument is kept only as "not one of them".
  std::vector<std::string> narrow;
  for (int i = 1; args && i < count; ++i) {
    std::string arg;
    for (const wchar_t* c = args[i]; *c; ++c) arg += *c < 0x80 ? static_cast<char>(*c) : '?';
    narrow.push_back(std::move(arg));
  }
  if (args) LocalFree(args);
  const std::vector<std::string_view> arguments(narrow.begin(), narrow.end());
  const std::optional<std::string> answer = app::AnswerWithoutWindow(arguments, SHOWCARD_VERSION);
  if (!answer) return false;
  std::string text;
  for (char c : *answer) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // A window program has no console of its own.
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
    out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE)
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (AnsweredWithoutWindow()) return 0;

  // 1. The run directory, made the current folder.
  platform::Path run_directory = app::DetermineRunDirectory();
  app::EnterRunDirectory(run_directory);

  // COM in this thread: screen readers reach the controls' accessible
  // objects through it, and the file dialogs want it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  // 2. The window, created hidden; its created event runs RunStartUp; shown.
  // The card is laid out in card pixels, its fonts at 96 dpi: a dense monitor
  // gets the same card composed at a larger scale (the canvas view), and the
  // saved card stays the 273 x 159 one.
  // One face for the window's life, shared by its canvases: all draw on this thread.
  canvas::FontFace font = canvas::OpenUiFont();
  canvas::CardCanvas canvas(font, card::CardBackgroundBytes(), app::win32::kBaseDpi);
  app::win32::MainWindow window(canvas);
  app::win32::Win32Toolkit toolkit(window);
  app::WindowBehaviour behaviour(toolkit, canvas, platform::SystemTicks(), std::move(run_directory),
                                 platform::kPathSeparator, app::DefaultCardSaver());
  window.SetBehaviour(&behaviour);
  // A dense monitor gets the same card composed again at its scale, tag
  // colours and all; before the first card the bare background is shown.
  window.Canvas().SetRedraw([&behaviour](canvas::CardCanvas& dense) {
    const card::CardDrawing& shown = behaviour.LastDrawing();
    if (shown.nickname.empty() && shown.qq_number.empty() && shown.signature.empty() && shown.impression.empty())
      return false;
    (void)behaviour.DrawLastCardOn(dense);  // an avatar that cannot be drawn is left out, as on the window's canvas
    return true;
  });
  window.CentreOnScreen();
  behaviour.OnCreated();
  window.Show();

  // 3. The event loop, until the window is closed.
  const int code = window.RunEventLoop();
  window.SetBehaviour(nullptr);
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
