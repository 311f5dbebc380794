/*
 * Drives a Screen through writes, newlines, erases and clears, then checks cells, cursor and plain
 * text. Most of the cases sit at the edges: the last column, the last row and the top left corner,
 * where the cursor wraps, scrolls or stops. Each test starts from its own blank screen.
 */
#include "platform/console/screen.h"
#include "values/text.h"

#include <gtest/gtest.h>

#include <string>

namespace hl {
namespace {

std::string trimmed(const Screen& s, int row) { return std::string(trim(s.row_text(row))); }

TEST(Screen, WriteAtLeavesCursorAfterText) {
  Screen s;
  s.write_at(3, 5, "abc");
  EXPECT_EQ(trimmed(s, 3), "     abc");
  EXPECT_EQ(s.cursor_row(), 3);
  EXPECT_EQ(s.cursor_column(), 8);
}

TEST(Screen, WriteWrapsAtRightEdge) {
  Screen s;
  s.write_at(0, 78, "abcd");
  EXPECT_EQ(s.cell(0, 78), 'a');
  EXPECT_EQ(s.cell(0, 79), 'b');
  EXPECT_EQ(trimmed(s, 1), "cd");
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 2);
}

TEST(Screen, TextEndingAtBottomRightDoesNotScroll) {
  Screen s;
  // A marker in row 0, which would be lost if filling the last cell scrolled the screen.
  s.write_at(0, 0, "top");
  s.write_at(24, 77, "xyz");
  EXPECT_EQ(trimmed(s, 0), "top");
  EXPECT_EQ(s.cell(24, 79), 'z');
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_column(), Screen::kColumns);
  s.write("!");  // the next character wraps and scrolls
  EXPECT_EQ(trimmed(s, 0), "");
  // The scroll carried 'z' from row 24 to row 23.
  EXPECT_EQ(s.cell(23, 79), 'z');
  EXPECT_EQ(trimmed(s, 24), "!");
}

TEST(Screen, NewlineFromLastRowScrollsUp) {
  Screen s;
  // Each row holds its own number, so after one scroll row 0 reads "1" and row 23 reads "24".
  for (int r = 0; r < Screen::kRows; ++r) s.write_at(r, 0, std::to_string(r));
  s.set_cursor(24, 10);
  s.newline();
  EXPECT_EQ(trimmed(s, 0), "1");
  EXPECT_EQ(trimmed(s, 23), "24");
  EXPECT_EQ(trimmed(s, 24), "");
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_column(), 0);
}

TEST(Screen, NewlineAfterFullRowMovesOneRowOnly) {
  Screen s;
  // Leaves the cursor at column 80 of row 2. A newline() that wrapped first and then stepped down
  // would end in row 4.
  s.write_at(2, 0, std::string(80, 'x'));
  s.newline();
  EXPECT_EQ(s.cursor_row(), 3);
  EXPECT_EQ(s.cursor_column(), 0);
}

TEST(Screen, ClearRowFromBlanksToRightEdge) {
  Screen s;
  s.write_at(22, 0, std::string(80, 'x'));
  s.clear_row_from(22, 5);
  EXPECT_EQ(trimmed(s, 22), "xxxxx");
}

TEST(Screen, EraseLeftCrossesToRowAbove) {
  Screen s;
  s.write_at(4, 79, "ab");  // 'a' at (4, 79), 'b' at (5, 0)
  // The cursor stands at (5, 1), so this call removes 'b'; the next starts at column 0 and has to
  // cross to the row above for 'a'.
  s.erase_left();
  EXPECT_EQ(s.cell(5, 0), ' ');
  EXPECT_EQ(s.cursor_row(), 5);
  EXPECT_EQ(s.cursor_column(), 0);
  s.erase_left();
  EXPECT_EQ(s.cell(4, 79), ' ');
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_column(), 79);
}

TEST(Screen, EraseLeftStopsAtTopLeft) {
  Screen s;
  s.write_at(0, 0, "a");
  s.erase_left();
  // The cursor is already at (0, 0), so this second call must change nothing.
  s.erase_left();
  EXPECT_EQ(s.cell(0, 0), ' ');
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_column(), 0);
}

TEST(Screen, PlainTextDropsTrailingBlanksAndEmptyRows) {
  Screen s;
  EXPECT_EQ(s.plain_text(), "");
  s.write_at(1, 2, "ab  ");
  s.write_at(3, 0, "c");
  // Written blanks count as empty, so row 10 leaves no trace in the text. Rows 0 and 2 still
  // appear as empty lines, because text follows them.
  s.write_at(10, 0, "     ");
  EXPECT_EQ(s.plain_text(), "\n  ab\n\nc\n");
}

TEST(Screen, ClearBlanksAllAndHomesCursor) {
  Screen s;
  s.write_at(7, 7, "zzz");
  s.clear();
  EXPECT_EQ(s.plain_text(), "");
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_column(), 0);
}

}  // namespace
}  // namespace hl
