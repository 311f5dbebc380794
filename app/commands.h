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

/// How a command ended: its exit status, and the signal that ended it (else 0), which
/// main raises again once the output is flushed.
struct CommandEnd {
  int status = 0;
  int signal_number = 0;
};

/// Runs `command` and turns every way it can end into a status, with a message
/// "hl <command>: ..." on context.err: SIGINT ends it with 130, SIGTERM, SIGHUP or SIGPIPE
/// with 128 + the signal (the signal to raise again), Quit on an error with 1, any other
/// exception with 1 ("out of memory" for std::bad_alloc).
CommandEnd run_command(const Command& command, std::span<const char* const> arguments,
                       const CommandContext& context);

}  // namespace hl
