// hl's subcommands: `hl <command> [OPTIONS]`. With no argument hl runs its interactive
// analysis; a first argument that names a command runs that command instead.
#pragma once

#include <span>
#include <string_view>

#include "platform/base/command_line.h"

namespace hl {

struct Command {
  std::string_view name;     ///< e.g. "import"
  std::string_view summary;  ///< one line for `hl --help`
  /// Runs the command on the arguments after its name; returns the exit status.
  int (*run)(std::span<const char* const> arguments, const CommandContext& context);
};

/// Every command, in the order `hl --help` lists them.
std::span<const Command> commands();

/// The command of that name, or nullptr.
const Command* find_command(std::string_view name);

}  // namespace hl
