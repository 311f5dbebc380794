// Shows the screen model on a VT/ANSI terminal.
//
// The first refresh clears the terminal; later ones rewrite only the rows that changed
// (from the first to the last changed cell, or the whole row where it holds bytes above
// 127, so that UTF-8 sequences reach the terminal whole) and then put the terminal's
// cursor at the model's cursor. No alternate screen: the last screen stays visible after
// the program ends, and finish() leaves the cursor at the start of the row below.
// Control bytes in cells are shown as '?'.
#pragma once

#include <optional>
#include <string>

#include "platform/console/screen.h"

namespace hl {

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(int fd) : fd_(fd) {}
  ~TerminalDisplay() override { finish(); }
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void refresh(const Screen& screen) override;
  void awaiting_key(const Screen& screen) override { refresh(screen); }

  /// Resets the attributes, shows the cursor and moves to the next line; once.
  void finish();

  /// The bytes that take a terminal showing `before` (nothing yet when nullopt) to `after`.
  static std::string update(const std::optional<Screen>& before, const Screen& after);

 private:
  void send(const std::string& bytes);

  int fd_;
  bool finished_ = false;
  std::optional<Screen> shown_;
};

}  // namespace hl
