// hl: co-word analysis of short texts. Runs in the current directory.
//
// A first argument that names a command (app/commands.h) runs it; whatever ends it
// becomes a message and a status (run_command). Otherwise --help, -h
// and --version answer and end before anything else; any other argument is a
// usage error (app/arguments.h). With no argument the run starts.
//
// With standard input a terminal, keys are read in raw mode; otherwise they come from
// standard input as it is (`printf '\n\nn' | hl`), and every error box is echoed to the
// error output. With standard output a terminal, the screen is drawn with VT sequences;
// otherwise it is printed as plain text each time a key is awaited (platform/console/plain_display.h).
// SIGTERM, SIGHUP and SIGPIPE end the run with its tables closed; the terminal is restored first,
// then the signal is raised again with its default action. A closed standard descriptor
// is opened on /dev/null first; SIGXFSZ is ignored, so that a write past the file-size
// limit fails with EFBIG and reaches the write error screen.
#include <unistd.h>

#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <span>

#include "app/arguments.h"
#include "app/commands.h"
#include "app/run.h"
#include "platform/console/pipe_keys.h"
#include "platform/console/plain_display.h"
#include "platform/console/signals.h"
#include "platform/console/standard_descriptors.h"
#include "platform/console/terminal_display.h"
#include "platform/console/terminal_keys.h"
#include "platform/console/terminal_mode.h"

namespace {

struct Outcome {
  int status = 1;
  int signal_number = 0;
  hl::RunReport report;
};

Outcome run_console() {
  const bool keys_from_terminal = ::isatty(STDIN_FILENO) == 1;
  const bool screen_on_terminal = ::isatty(STDOUT_FILENO) == 1;

  // Declared first, so that it is restored last, after the display has finished.
  std::optional<hl::TerminalMode> mode;
  if (keys_from_terminal) mode.emplace(STDIN_FILENO);

  std::unique_ptr<hl::KeySource> keys;
  if (keys_from_terminal) keys = std::make_unique<hl::TerminalKeys>(STDIN_FILENO);
  else keys = std::make_unique<hl::PipeKeys>(STDIN_FILENO);

  std::unique_ptr<hl::Display> display;
  if (screen_on_terminal) display = std::make_unique<hl::TerminalDisplay>(STDOUT_FILENO);
  else display = std::make_unique<hl::PlainDisplay>(std::cout);

  hl::Console console(*keys, *display, std::cerr, /*echo_errors=*/!keys_from_terminal);
  Outcome outcome;
  try {
    outcome.status = hl::run_hl(std::filesystem::current_path(), console, {}, &outcome.report);
  } catch (const hl::RunCancelled&) {  // the driver turns these into statuses; kept as a net
    outcome.status = 0;
  } catch (const hl::RunQuit&) {
    outcome.status = 1;
  } catch (const hl::RunSignalled& s) {
    outcome.signal_number = s.signal_number;
  } catch (const std::exception& e) {
    std::cerr << "\r\nhl: " << e.what() << "\r\n";
    outcome.status = 1;
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  hl::open_closed_standard_descriptors();  // before anything else opens a file
  // argc is 0 when hl is started with an empty argument vector: then there is no argument.
  const std::span<const char* const> arguments(
      argv + (argc > 0 ? 1 : 0), static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  if (!arguments.empty()) {
    if (const hl::Command* command = hl::find_command(arguments[0])) {
      // The handlers note the signals; the command's host ends it at its next poll.
      hl::install_signal_handlers();
      const hl::CommandContext context{std::filesystem::current_path(), std::cout, std::cerr};
      const hl::CommandEnd end = hl::run_command(*command, arguments.subspan(1), context);
      std::cout.flush();
      if (end.signal_number != 0) {
        hl::restore_default_signal_handlers();
        std::raise(end.signal_number);
      }
      return end.status;
    }
  }
  if (std::optional<int> status = hl::answer_arguments(arguments, std::cout, std::cerr)) {
    return *status;
  }
  hl::install_signal_handlers();
  Outcome outcome = run_console();  // display finished and terminal restored on return
  std::cout.flush();
  hl::write_missing_words(std::cerr, outcome.report.missing_words);
  if (outcome.signal_number != 0) {
    hl::restore_default_signal_handlers();
    std::raise(outcome.signal_number);
    return 128 + outcome.signal_number;
  }
  return outcome.status;
}
