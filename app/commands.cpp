/*
 * Maps a command's name to its entry point and runs it behind a barrier that turns exceptions into
 * an exit status. main looks the first argument up with find_command and hands the rest to
 * run_command, then raises the signal again if the result carries one.
 */
#include "app/commands.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "app/run_command.h"
#include "import/import_command.h"
#include "maps/map_command.h"
#include "platform/base/run_error.h"
#include "terms/terms_command.h"

namespace hl {

namespace {
// One line per command; each command's folder provides its entry point.
constexpr Command kCommands[] = {
    {"", "", nullptr},  // placeholder so the table is never empty; not listed
    {"import", "turn database exports into text.txt, one record a line", &run_import_command},
    {"terms", "make words.txt from the titles", &run_terms_command},
    {"map", "make the maps of a finished run again, with other options", &run_map_command},
    {"run", "the whole analysis without screens or keys", &run_run_command},
};
}  // namespace

std::span<const Command> commands() {
  // Skips the placeholder, whose run is null: an empty first argument must not find it.
  return std::span<const Command>(kCommands).subspan(1);
}

const Command* find_command(std::string_view name) {
  for (const Command& c : commands()) {
    // The address stays valid after the span is gone, as it points into the static table.
    if (c.name == name) return &c;
  }
  return nullptr;
}

namespace {
// hl run's status after the cancel key (app/run_command.cpp).
constexpr int kInterrupted = 130;
}  // namespace

CommandEnd run_command(const Command& command, std::span<const char* const> arguments,
                       const CommandContext& context) {
  const std::string name = "hl " + std::string(command.name);
  const auto failed = [&](const std::string& why) {
    context.err << name << ": " << why << '\n';
    return CommandEnd{kCommandFailed};
  };
  try {
    return {command.run(arguments, context)};
  } catch (const RunQuit&) {  // the host has written the error
    return {kCommandFailed};
  } catch (const RunCancelled&) {
    context.err << name << ": interrupted\n";
    // signal_number stays 0, so main exits with 130 and raises nothing.
    return {kInterrupted};
  } catch (const RunSignalled& s) {
    context.err << name << ": ended by signal " << s.signal_number << " ("
                << ::strsignal(s.signal_number) << ")\n";
    // SIGTERM, 15 on Linux, gives status 143.
    return {128 + s.signal_number, s.signal_number};
  } catch (const std::bad_alloc&) {
    // Must come before the std::exception handler, which would also catch std::bad_alloc.
    return failed("out of memory");
  } catch (const std::exception& e) {
    return failed(e.what());
  } catch (...) {
    return failed("unexpected error");
  }
}

}  // namespace hl
