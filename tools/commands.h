#pragma once
// The showcard-cli subcommands. Each registers its options with the program's
// parser, and runs once the command line has been parsed.
#include <memory>

#include <CLI/CLI.hpp>

namespace cli {

class Command {
 public:
  virtual ~Command() = default;
  // Exit status: kExitOk, kExitFailure or kExitUsage.
  virtual int Run() = 0;
  // The subcommand in the parser, to see whether the command line chose it.
  CLI::App* app = nullptr;
};

std::unique_ptr<Command> AddRenderCommand(CLI::App& program);
std::unique_ptr<Command> AddDecodeCommand(CLI::App& program);
std::unique_ptr<Command> AddConvertCommand(CLI::App& program);
std::unique_ptr<Command> AddSaveCommand(CLI::App& program);
std::unique_ptr<Command> AddBatchCommand(CLI::App& program);

}  // namespace cli
