// showcard-cli: composes, decodes, converts and saves cards without a window.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/cli_common.h"
#include "tools/commands.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The arguments after the program's name, as UTF-8.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
  // The narrow argv holds the ANSI code page; the wide one holds every character.
  (void)argc;
  (void)argv;
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide && i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
    args.push_back(std::move(arg));
  }
  if (wide) LocalFree(wide);
  return args;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

// CLI11's message as one line in our style: lowercase first letter.
std::string Sentence(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
      std::islower(static_cast<unsigned char>(text[1])))
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

int Run(int argc, char** argv) {
  cli::UseBinaryStandardStreams();
  CLI::App program{"showcard-cli composes, decodes, converts and saves showcard cards without a window.",
                   std::string(cli::kProgram)};
  program.set_version_flag("--version", std::string(cli::kProgram) + " " SHOWCARD_VERSION);
  program.require_subcommand(1);
  // Options start with "-" everywhere: on Windows "/" would swallow paths such as "/tmp/card.bmp".
  program.allow_windows_style_options(false);
  program.footer(
      "Run \"showcard-cli COMMAND --help\" for a command's options. Exit status: 0 success, "
      "1 failure, 2 bad usage.");
  program.get_formatter()->column_width(34);

  std::vector<std::unique_ptr<cli::Command>> commands;
  commands.push_back(cli::AddRenderCommand(program));
  commands.push_back(cli::AddDecodeCommand(program));
  commands.push_back(cli::AddConvertCommand(program));
  commands.push_back(cli::AddSaveCommand(program));
  commands.push_back(cli::AddBatchCommand(program));

  std::vector<std::string> args;
  bool options_ended = false;
  for (std::string& arg : Arguments(argc, argv)) {
    // CLI11 reads "--opt=" as "--opt" waiting for a value; it means an empty one.
    if (!options_ended && arg.size() > 3 && arg.starts_with("--") && arg.back() == '=' &&
        arg.find('=') == arg.size() - 1) {
      arg.pop_back();
      args.push_back(std::move(arg));
      args.emplace_back();
      continue;
    }
    options_ended = options_ended || arg == "--";
    args.push_back(std::move(arg));
  }
  const std::string first = args.empty() ? std::string() : args.front();
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    program.parse(args);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return program.exit(e);  // --help, --version
    // The command the error belongs to, when the command line named one.
    std::string command;
    for (const auto& c : commands)
      if (c->app->get_name() == first) command = first;
    if (first.empty()) {
      cli::Complain("", "give a command: render, decode, convert, save or batch (see showcard-cli --help)");
    } else if (command.empty() && first[0] == '-') {
      cli::Complain("", "unknown option " + cli::Quoted(first) + " (see showcard-cli --help)");
    } else if (command.empty()) {
      cli::Complain("", "unknown command " + cli::Quoted(first) +
                            ": the commands are render, decode, convert, save and batch (see showcard-cli --help)");
    } else {
      const std::string help = command.empty() ? "showcard-cli --help" : "showcard-cli " + command + " --help";
      cli::Complain(command, Sentence(e.what()) + " (see " + help + ")");
    }
    return cli::kExitUsage;
  }
  for (const auto& c : commands)
    if (c->app->parsed()) return c->Run();
  return cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Out of memory, or a failure of the standard streams, still ends as one line and a failure status.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    cli::Complain("", e.what());
  } catch (...) {
    cli::Complain("", "unexpected failure");
  }
  return cli::kExitFailure;
}
