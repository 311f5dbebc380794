/*
 * Checks the bytes that the plain and the terminal display produce. The terminal display is tested
 * in two ways: through the static update(), which turns a previous and a next screen into one
 * string, and as a live object writing to a pipe or a pseudo-terminal. There sent() returns what
 * has arrived since the last call, so a bare call to it between two steps throws away the output
 * of the earlier one. Several live tests build their expected bytes with update() and
 * with_progress(), so they rely on the tests with literal bytes to pin down the format.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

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
  // Only a key wait prints. Row 0 is blank but stands above text, so it gives an empty line; the
  // blanks after "hello" and the blank rows below are dropped, and an empty screen leaves just the
  // separator.
  display.awaiting_key(s);
  display.awaiting_key(Screen());
  EXPECT_EQ(out.str(), std::string("\nhello\n") + PlainDisplay::kSeparator + "\n" +
                           PlainDisplay::kSeparator + "\n");
}

TEST(PlainDisplay, ProgressLinesNeverReachTheOutput) {
  std::ostringstream out;
  PlainDisplay display(out);
  display.show_progress("Counting words in titles: 1 of 2 (50%)");
  display.clear_progress();
  display.show_progress("Counting words in titles: 2 of 2 (100%)");
  display.awaiting_key(Screen());
  EXPECT_EQ(out.str(), std::string(PlainDisplay::kSeparator) + "\n");
}

TEST(TerminalDisplay, FirstUpdateClearsAndDrawsRows) {
  Screen s;
  s.write_at(2, 3, "abc");
  std::string bytes = TerminalDisplay::update(std::nullopt, s);
  EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
  // Screen positions count from 0 and the escape sequences from 1, so row 2, column 3 becomes 3;4.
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
  // The text fills columns 0 to 27 and leaves the cursor at 28, where write() puts the "x": column
  // 29 on the terminal, with the cursor then at 30.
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
  // The two bytes of the accented letter fill two cells but one column on a UTF-8 terminal, so the
  // changed cell 6 is not at column 7 there. Starting again from column 1 avoids the mismatch, and
  // the final erase removes what may remain to the right.
  EXPECT_NE(bytes.find("\x1b[1;1Hcaf\xc3\xa9 y\x1b[K"), std::string::npos);
}

TEST(TerminalDisplay, ControlBytesInCellsAreNotSent) {
  Screen s;
  s.write_at(0, 0, "a\x1b[2Jb\r\n\x7f");
  std::string bytes = TerminalDisplay::update(Screen(), s);
  // Each control byte becomes one "?", so the nine cells stay nine columns and the cursor lands on
  // column 10. Sent raw, the stored sequence would clear the terminal.
  EXPECT_EQ(bytes, "\x1b[?25l\x1b[1;1Ha?[2Jb???\x1b[1;10H\x1b[?25h");
}

// A terminal display writing into a pipe, and what it has sent so far.
struct PipedTerminal {
  PipedTerminal() {
    EXPECT_EQ(::pipe(fds), 0);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    display.emplace(fds[1]);
  }
  ~PipedTerminal() {
    // The display goes before the descriptors are closed, so that whatever it writes while being
    // destroyed still has an open pipe.
    display.reset();
    ::close(fds[0]);
    ::close(fds[1]);
  }
  std::string sent() {
    std::string bytes;
    char buffer[4096];
    // The read end is non-blocking, so read() gives -1 once the pipe is empty. A blocking read
    // would hang here, because the write end is still open.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
  }
  int fds[2] = {-1, -1};
  std::optional<TerminalDisplay> display;
};

TEST(TerminalDisplay, ProgressLineDrawsOnlyTheBottomRowAndKeepsTheCursor) {
  Screen banner;
  banner.write_at(6, 5, "!!  DON'T  TOUCH !");
  banner.set_cursor(15, 0);
  PipedTerminal t;
  t.display->refresh(banner);
  t.sent();
  t.display->show_progress("Counting: 1 of 4 (25%)");
  EXPECT_EQ(t.sent(), "\x1b[?25l\x1b[25;1HCounting: 1 of 4 (25%)\x1b[16;1H\x1b[?25h");
  t.display->show_progress("Counting: 2 of 4 (50%)");
  // The first ten characters, "Counting: ", are unchanged, so the span starts at column 11. It
  // runs to the last differing digit, taking the equal text in between along and leaving out "%)".
  EXPECT_EQ(t.sent(), "\x1b[?25l\x1b[25;11H2 of 4 (50\x1b[16;1H\x1b[?25h");
  // A refresh while it shows keeps the line over the model's own bottom row.
  banner.write_at(7, 5, "!!");
  // write_at() moved the cursor, so it is put back to keep the expected cursor position the same.
  banner.set_cursor(15, 0);
  t.display->refresh(banner);
  EXPECT_EQ(t.sent(), "\x1b[?25l\x1b[8;6H!!\x1b[16;1H\x1b[?25h");
}

TEST(TerminalDisplay, ClearingTheProgressLineBringsBackTheScreensBottomRow) {
  Screen s;
  s.write_at(24, 0, "the screen's own last row");
  s.set_cursor(3, 4);
  // Both clear_progress() and a key wait have to remove the line, with the same bytes.
  for (bool by_key_wait : {false, true}) {
    PipedTerminal t;
    t.display->refresh(s);
    t.sent();
    t.display->show_progress("Counting: 1 of 4 (25%)");
    t.sent();
    if (by_key_wait) {
      t.display->awaiting_key(s);
    } else {
      t.display->clear_progress();
    }
    EXPECT_EQ(t.sent(), TerminalDisplay::update(
                            TerminalDisplay::with_progress(s, "Counting: 1 of 4 (25%)"), s))
        << by_key_wait;
    t.display->clear_progress();  // nothing left to take away
    EXPECT_EQ(t.sent(), "");
  }
}

TEST(TerminalDisplay, FinishTakesTheProgressLineAwayFirst) {
  Screen s;
  s.set_cursor(15, 0);
  PipedTerminal t;
  t.display->refresh(s);
  t.display->show_progress("Counting: 1 of 4 (25%)");
  t.sent();
  t.display->finish();
  const std::string bytes = t.sent();
  // rfind() with position 0 can match only at the start, so this checks that the bytes restoring
  // the bottom row come before anything else finish() sends.
  EXPECT_EQ(bytes.rfind(TerminalDisplay::update(
                            TerminalDisplay::with_progress(s, "Counting: 1 of 4 (25%)"), s),
                        0),
            0u);
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
}

// A terminal display on a pseudo-terminal of a size set by the test, and what it sent.
struct SizedTerminal {
  SizedTerminal(int columns, int rows) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    // The slave side can be opened only after grantpt() and unlockpt().
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    // Raw mode turns off output processing, which could otherwise change line ends, so the master
    // reads exactly the bytes the display wrote.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    // The size is set before the display exists, so it finds the wanted size from its first
    // drawing on.
    resize(columns, rows);
    display.emplace(slave);
  }
  ~SizedTerminal() {
    display.reset();
    ::close(slave);
    ::close(master);
  }
  // This is not the controlling terminal of the test, so a new size brings no SIGWINCH and the
  // tests call redraw() themselves.
  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    EXPECT_EQ(::ioctl(slave, TIOCSWINSZ, &size), 0);
  }
  std::string sent() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
  }
  int master = -1, slave = -1;
  std::optional<TerminalDisplay> display;
};

TEST(TerminalDisplay, SmallTerminalShowsTheSizeNeededUntilRedrawFindsRoom) {
  Screen s;
  s.write_at(2, 3, "abc");
  const std::string notice = TerminalDisplay::size_notice(60, 20);
  EXPECT_NE(notice.find("hl needs a terminal of 80 x 25"), std::string::npos);
  EXPECT_NE(notice.find("60 x 20"), std::string::npos);
  // The last two sizes are each one short in a single direction, so width and height are both
  // checked at their limit.
  for (const auto& [columns, rows] : {std::pair{60, 20}, {79, 25}, {80, 24}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    SizedTerminal t(columns, rows);
    t.display->refresh(s);
    const std::string first = t.sent();
    EXPECT_NE(first.find(TerminalDisplay::size_notice(columns, rows)), std::string::npos);
    EXPECT_EQ(first.find("abc"), std::string::npos);
    // Nothing more while the terminal stays small, whatever the screen does.
    s.write_at(3, 0, "more");
    t.display->refresh(s);
    t.display->show_progress("Counting: 1 of 4 (25%)");
    t.display->redraw();
    EXPECT_EQ(t.sent().find("abc"), std::string::npos);
    // Large enough again: the screen, drawn whole.
    t.resize(80, 25);
    t.display->redraw();
    // The row and the progress line added while the terminal was too small appear now, so the
    // display has to remember them even when it does not draw them.
    EXPECT_EQ(t.sent(), TerminalDisplay::update(
                            std::nullopt, TerminalDisplay::with_progress(s, "Counting: 1 of 4 (25%)")));
  }
}

TEST(TerminalDisplay, RedrawSendsTheWholeScreenAgain) {
  Screen s;
  s.write_at(2, 3, "abc");
  // A terminal larger than the screen gets the same bytes as one that fits exactly.
  for (const auto& [columns, rows] : {std::pair{80, 25}, {132, 50}}) {
    SizedTerminal t(columns, rows);
    t.display->refresh(s);
    EXPECT_EQ(t.sent(), TerminalDisplay::update(std::nullopt, s));
    t.display->redraw();
    EXPECT_EQ(t.sent(), TerminalDisplay::update(std::nullopt, s));
  }
}

}  // namespace
}  // namespace hl
