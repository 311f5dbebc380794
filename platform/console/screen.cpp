/*
 * Keeps a fixed grid of byte cells with a cursor and turns writes into wraps and scrolls. Text
 * enters through write(), which wraps only when a further byte arrives; newline() then steps down
 * or, in the last row, scrolls. plain_text() reads the grid back without its blank tails.
 */
#include "platform/console/screen.h"

#include <algorithm>

#include "values/text.h"

namespace hl {

Screen::Screen() { clear(); }

void Screen::clear() {
  for (auto& row : cells_) row.fill(' ');
  row_ = column_ = 0;
}

void Screen::clear_row_from(int row, int column) {
  // A row outside the screen is ignored, while a column outside is moved to the nearest edge;
  // column 80 blanks nothing.
  if (row < 0 || row >= kRows) return;
  column = std::clamp(column, 0, kColumns);
  std::fill(cells_[row].begin() + column, cells_[row].end(), ' ');
}

void Screen::write_at(int row, int column, std::string_view text) {
  set_cursor(row, column);
  write(text);
}

void Screen::write(std::string_view text) {
  for (unsigned char c : text) {
    if (column_ >= kColumns) newline();
    cells_[row_][column_++] = c;
  }
}

void Screen::newline() {
  column_ = 0;
  if (row_ + 1 < kRows) ++row_;
  else scroll_up();
}

void Screen::set_cursor(int row, int column) {
  row_ = std::clamp(row, 0, kRows - 1);
  // Unlike the row, the column may equal its limit: that is the place past the edge from which
  // write() wraps.
  column_ = std::clamp(column, 0, kColumns);
}

void Screen::cursor_left() {
  if (column_ > 0) {
    --column_;
  } else if (row_ > 0) {
    --row_;
    column_ = kColumns - 1;
  }
}

void Screen::erase_left() {
  int row = row_, column = column_;
  cursor_left();
  if (row == row_ && column == column_) return;  // already at (0, 0)
  cells_[row_][column_] = ' ';
}

std::string Screen::row_text(int row) const {
  return std::string(cells_[row].begin(), cells_[row].end());
}

std::string Screen::plain_text() const {
  std::string text;
  std::size_t kept = 0;  // length of `text` up to the last non-empty row
  for (int r = 0; r < kRows; ++r) {
    std::string line = row_text(r);
    // Only the length of the trimmed text is used to cut the end, so trim() must leave leading
    // blanks alone.
    line.resize(trim(line).size());
    text += line;
    text += '\n';
    if (!line.empty()) kept = text.size();
  }
  text.resize(kept);
  return text;
}

void Screen::scroll_up() {
  // Rows move from the first to the last, so each is copied up before it is overwritten. The
  // cursor stays where it is.
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_[kRows - 1].fill(' ');
}

}  // namespace hl
