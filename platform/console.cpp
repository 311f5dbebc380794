// Placeholder until the console lands.
#include "platform/console.h"

namespace hl {

Console::Console(KeySource& keys, Display& display, std::ostream& error_output,
                 bool echo_errors)
    : keys_(keys), display_(display), error_output_(error_output), echo_errors_(echo_errors) {}
// Changes only the in-memory screen; neither this nor the two methods below refresh the display.
void Console::clear() { screen_.clear(); }
void Console::clear_row_from(int row, int column) { screen_.clear_row_from(row, column); }
void Console::write_at(int row, int column, std::string_view text) {
  screen_.write_at(row, column, text);
}
void Console::line_output(std::string_view) {}
void Console::wait_prompt() {}
std::string Console::line_input(std::string_view) { return {}; }
unsigned char Console::entry_field(unsigned char value) { return value; }
// Ends the run whatever choices the error allows, so a caller never gets Retry or Default back.
ErrorChoice Console::raise(const RunError&) { throw RunQuit{}; }
void Console::poll_cancel() {}
// Hands on what the key source returns unchanged, cancel key and end of input included.
std::optional<Key> Console::next_key() { return keys_.read_key(); }

}  // namespace hl
