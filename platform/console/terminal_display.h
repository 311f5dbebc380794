// Shows the screen model on a VT/ANSI terminal.
//
// The first refresh clears the terminal; later ones rewrite only the rows that changed
// (from the first to the last changed cell, or the whole row where it holds bytes above
// 127, so that UTF-8 sequences reach the terminal whole) and then put the terminal's
// cursor at the model's cursor. No alternate screen: the last screen stays visible after
// the program ends, and finish() leaves the cursor at the start of the row below.
// Control bytes in cells are shown as '?'.
//
// A progress line is drawn over the bottom row (kProgressRow) outside the screen model;
// clearing it, and every key wait, brings back the model's own row.
//
// A terminal smaller than the screen (80 by 25) would wrap and scroll it: it shows only
// a notice of the size needed, until redraw() finds it large enough and draws the screen
// whole again. redraw() also draws whole a terminal that may have lost what it showed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console/screen.h"

namespace hl {

class TerminalDisplay : public Display {
 public:
  static constexpr int kProgressRow = Screen::kRows - 1;

  explicit TerminalDisplay(int fd) : fd_(fd) { measure(); }
  ~TerminalDisplay() override { finish(); }
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void refresh(const Screen& screen) override;
  void awaiting_key(const Screen& screen) override;
  void show_progress(std::string_view line) override;
  void clear_progress() override;
  void redraw() override;

  /// Takes the progress line away, resets the attributes, shows the cursor and moves to
  /// the next line; once.
  void finish();

  /// The bytes that take a terminal showing `before` (nothing yet when nullopt) to `after`.
  static std::string update(const std::optional<Screen>& before, const Screen& after);
  /// `screen` as the terminal shows it with `line` over its bottom row; the cursor stays.
  static Screen with_progress(const Screen& screen, std::string_view line);
  /// The notice shown instead of the screen on a terminal of `columns` by `rows`.
  static std::string size_notice(int columns, int rows);

 private:
  /// Brings the terminal to the model with the progress line, if any, over it.
  void draw();
  void send(const std::string& bytes);
  /// Takes the terminal's size; one that cannot be told counts as large enough.
  void measure();
  bool too_small() const {
    return columns_ > 0 && rows_ > 0 && (columns_ < Screen::kColumns || rows_ < Screen::kRows);
  }

  int fd_;
  bool finished_ = false;
  Screen model_;                 ///< the screen last refreshed
  std::string progress_;         ///< the progress line shown; empty when none
  std::optional<Screen> shown_;  ///< what the terminal shows; nullopt: not the screen
  int columns_ = 0, rows_ = 0;   ///< the terminal's size; 0 when unknown
  bool notice_shown_ = false;
};

}  // namespace hl
