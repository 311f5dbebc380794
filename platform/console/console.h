// The text console: screen operations, key input, the cancel key and the error screen.
//
// One model for every way of running: the console draws into its Screen and tells its
// Display, and reads Keys from its KeySource. The cancel key (Alt-C, Ctrl-C) and the
// signals of platform/signals.h are looked at before and after every key read and at
// every poll_cancel(). When the input has ended, a wait goes on, a line input ends as
// with Enter, an entry field keeps its value, and the error screen takes Default for
// the data width error and Quit for every other error.
//
// Progress of long work goes to the display's bottom row once the work has run for
// kProgressDelay since the last key, at most once per kProgressInterval, and is taken
// away before every key wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/base/host.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"

namespace hl {

class Console : public Host {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kProgressDelay = std::chrono::seconds(1);
  static constexpr Clock::duration kProgressInterval = std::chrono::milliseconds(100);

  /// `error_output` receives the cancel and Quit messages (and, when `echo_errors`,
  /// the text of every error box, as a batch run wants). `now` is the clock that paces
  /// the progress line.
  Console(KeySource& keys, Display& display, std::ostream& error_output,
          bool echo_errors = false, std::function<Clock::time_point()> now = Clock::now);

  const Screen& screen() const { return screen_; }

  void clear();
  void clear_row_from(int row, int column);
  void write_at(int row, int column, std::string_view text);
  void set_cursor(int row, int column);
  /// CR LF first, then the text.
  void line_output(std::string_view text = {});
  /// A line output of "Press any key to continue...", then one key.
  void wait_prompt();
  /// A line output of the prompt, then keys until Enter (at most 255 characters kept).
  std::string line_input(std::string_view prompt);
  /// A one-character entry field at the cursor showing `value`; returns the new value.
  unsigned char entry_field(unsigned char value);

  ErrorChoice raise(const RunError& error) override;
  void poll_cancel() override;
  void progress(std::string_view stage, int64_t done, int64_t total) override;

 private:
  /// Reads one key, handling the cancel key; nullopt when the input has ended.
  std::optional<Key> next_key();
  /// Throws RunSignalled after SIGTERM, SIGHUP or SIGPIPE; cancels after SIGINT; draws
  /// the screen again after SIGWINCH.
  void check_signals();
  /// Writes the cancel message and throws RunCancelled.
  [[noreturn]] void cancel();
  /// Writes the Quit message and throws RunQuit.
  [[noreturn]] void quit(const RunError& error);
  /// True when the error screen takes Default once no key is left to read (the data
  /// width error); every other error is then quit.
  static bool defaults_at_end_of_input(const RunError& error);

  KeySource& keys_;
  Display& display_;
  std::ostream& error_output_;
  bool echo_errors_;
  Screen screen_;
  std::function<Clock::time_point()> now_;
  Clock::time_point work_started_;   ///< when the last key wait ended
  Clock::time_point progress_drawn_;  ///< when the progress line was last drawn
  bool progress_shown_ = false;
};

}  // namespace hl
