// Puts a terminal into raw mode for the lifetime of the guard and restores it after.
#pragma once

#include <termios.h>

namespace hl {

/// Raw mode as the console wants it: no line editing, no echo, bytes one at a time,
/// no output translation; ISIG stays on, so Ctrl-C arrives as SIGINT (the cancel key).
class TerminalMode {
 public:
  explicit TerminalMode(int fd);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  /// Puts the saved settings back (also done by the destructor); safe to call twice.
  void restore();

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

}  // namespace hl
