#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/console/plain_display.h"
#include "platform/console/terminal_display.h"

namespace hl {
namespace {

TEST(PlainDisplay, PrintsScreenAndSeparatorAtEachKeyWait) {
  std::ostringstream out;
  PlainDisplay display(out);
  Screen s;
  s.write_at(1, 0, "hello   ");
  display.refresh(s);
  EXPECT_EQ(out.str(), "");
  display.awaiting_key(s);
  display.awaiting_key(Screen());
  EXPECT_EQ(out.str(), std::string("\nhello\n") + PlainDisplay::kSeparator + "\n" +
                           PlainDisplay::kSeparator + "\n");
}

TEST(TerminalDisplay, FirstUpdateClearsAndDrawsRows) {
  Screen s;
  s.write_at(2, 3, "abc");
  std::string bytes = TerminalDisplay::update(std::nullopt, s);
  EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[3;4Habc"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[?1049h"), std::string::npos);  // no alternate screen
  EXPECT_NE(bytes.rfind("\x1b[3;7H"), std::string::npos);   // cursor after "abc"
}

TEST(TerminalDisplay, LaterUpdateSendsOnlyChangedSpan) {
  Screen before;
  before.write_at(5, 0, "Press any key to continue...");
  Screen after = before;
  after.write("x");
  std::string bytes = TerminalDisplay::update(before, after);
  EXPECT_EQ(bytes, "\x1b[?25l\x1b[6;29Hx\x1b[6;30H\x1b[?25h");
}

TEST(TerminalDisplay, UnchangedScreenOnlyPlacesCursor) {
  Screen s;
  s.write_at(24, 77, "end");  // cursor past the right edge is shown on the last column
  EXPECT_EQ(TerminalDisplay::update(s, s), "\x1b[?25l\x1b[25;80H\x1b[?25h");
}

TEST(TerminalDisplay, RowWithHighBytesIsRewrittenWhole) {
  Screen before;
  before.write_at(0, 0, "caf\xc3\xa9 x");
  Screen after = before;
  after.write_at(0, 6, "y");
  std::string bytes = TerminalDisplay::update(before, after);
  EXPECT_NE(bytes.find("\x1b[1;1Hcaf\xc3\xa9 y\x1b[K"), std::string::npos);
}

TEST(TerminalDisplay, ControlBytesInCellsAreNotSent) {
  Screen s;
  s.write_at(0, 0, "a\x1b[2Jb\r\n\x7f");
  std::string bytes = TerminalDisplay::update(Screen(), s);
  EXPECT_EQ(bytes, "\x1b[?25l\x1b[1;1Ha?[2Jb???\x1b[1;10H\x1b[?25h");
}

}  // namespace
}  // namespace hl
