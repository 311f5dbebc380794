// The screen model: rows of character cells and a cursor.
//
// The cursor may stand one column past the right edge (column kColumns) after a write
// that filled the last cell of a row; the next character written then wraps to column 0
// of the next row first. So text that ends at the right edge, even in the last row,
// never scrolls the screen by itself. Cells hold bytes as they are (UTF-8 text takes
// one cell per byte).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace hl {

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  Screen();
  void clear();                                ///< all blank, cursor at (0, 0)
  void clear_row_from(int row, int column);    ///< blanks to the right edge
  void write_at(int row, int column, std::string_view text);  ///< cursor after the text
  void write(std::string_view text);           ///< at the cursor; wraps at the right edge,
                                               ///< scrolls from the last row
  void newline();                              ///< CR LF: column 0 of the next row, scrolling
  void set_cursor(int row, int column);
  /// One cell back: from column 0 to the last column of the row above; stays at (0, 0).
  void cursor_left();
  /// cursor_left, then blanks the cell under the cursor (what Backspace does).
  void erase_left();

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  unsigned char cell(int row, int column) const { return cells_[row][column]; }
  /// Row `row` as 80 bytes.
  std::string row_text(int row) const;
  /// The screen as plain text: trailing blanks of each row and trailing empty rows left out,
  /// each row followed by "\n".
  std::string plain_text() const;

 private:
  void scroll_up();
  std::array<std::array<unsigned char, kColumns>, kRows> cells_;
  int row_ = 0;
  int column_ = 0;
};

/// Where the screen is shown: a terminal, plain text in a pipe, nothing in tests.
class Display {
 public:
  virtual ~Display() = default;
  /// The screen changed (a terminal redraws what differs).
  virtual void refresh(const Screen& screen) = 0;
  /// The console is about to wait for a key (a pipe prints the screen).
  virtual void awaiting_key(const Screen& screen) = 0;
  /// Shows `line` in the bottom row, outside the screen, while work runs (a terminal
  /// draws it; elsewhere nothing is shown).
  virtual void show_progress(std::string_view /*line*/) {}
  /// Takes the progress line away: the bottom row shows the screen's own cells again.
  virtual void clear_progress() {}
  /// The terminal changed its size: shows the screen anew (elsewhere nothing happens).
  virtual void redraw() {}
};

/// Shows nothing; for tests that read the Screen directly.
class NullDisplay : public Display {
 public:
  void refresh(const Screen&) override {}
  void awaiting_key(const Screen&) override {}
};

}  // namespace hl
