// Placeholder until the console lands.
#include "platform/screen.h"

namespace hl {

// Starts blank with the cursor at 0, 0.
Screen::Screen() { clear(); }
void Screen::clear() {
  for (auto& row : cells_) row.fill(' ');
  row_ = column_ = 0;
}
void Screen::clear_row_from(int, int) {}
void Screen::write_at(int, int, std::string_view) {}
void Screen::write(std::string_view) {}
void Screen::newline() {}
void Screen::set_cursor(int row, int column) {
  row_ = row;
  column_ = column;
}
// Gives the full row with its trailing spaces. `row` indexes the cells directly, so it must be a
// valid row counted from 0.
std::string Screen::row_text(int row) const {
  return std::string(cells_[row].begin(), cells_[row].end());
}
std::string Screen::plain_text() const { return {}; }
void Screen::scroll_up() {}

}  // namespace hl
