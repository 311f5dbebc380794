/*
 * Draws a Screen on a terminal by sending only what changed. model_ is the screen last handed in,
 * progress_ the line laid over it, and shown_ the picture the terminal is taken to hold, or
 * nothing when that is unknown. Changes of screen, progress or size lead to draw(), which sends
 * the difference between shown_ and the new picture, or a notice when the terminal is too small.
 * send() writes the bytes out.
 */
#include "platform/console/terminal_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "values/text.h"

namespace hl {

namespace {
const char kHideCursor[] = "\x1b[?25l";
const char kShowCursor[] = "\x1b[?25h";
const char kClearAll[] = "\x1b[0m\x1b[H\x1b[2J";

// Terminal positions count from 1 and the model's from 0, so (0, 0) becomes ESC [ 1 ; 1 H.
std::string move_to(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Control bytes in a cell would move the terminal's cursor or start a sequence.
std::string shown(std::string text) {
  // One '?' for each byte keeps the row's length, so the other cells stay in their columns.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text;
}

bool has_high_bytes(const std::string& row) {
  for (unsigned char c : row)
    if (c > 127) return true;
  return false;
}

// The changes of one row: the span from the first to the last differing cell.
void update_row(int r, const std::string& before, const std::string& after, std::string& out) {
  if (before == after) return;
  // A UTF-8 character fills several cells but fewer columns on the terminal, so a cell's index no
  // longer tells its column. The row is therefore written anew from column 0, and ESC [ K erases
  // what the old text leaves behind.
  if (has_high_bytes(before) || has_high_bytes(after)) {
    out += move_to(r, 0);
    out += trim(after);
    out += "\x1b[K";
    return;
  }
  // The rows have equal length and differ somewhere, so both searches stop inside them. From
  // "abcd" to "aXYd", first is 1 and last is 2, and only "XY" is sent.
  std::size_t first = 0;
  while (before[first] == after[first]) ++first;
  std::size_t last = after.size() - 1;
  while (before[last] == after[last]) --last;
  out += move_to(r, static_cast<int>(first));
  out.append(after, first, last - first + 1);
}
}  // namespace

std::string TerminalDisplay::update(const std::optional<Screen>& before, const Screen& after) {
  std::string out = kHideCursor;
  const std::string blank(Screen::kColumns, ' ');
  // After the clear, comparing with blank rows is correct, and empty rows cost no bytes.
  if (!before) out += kClearAll;
  for (int r = 0; r < Screen::kRows; ++r)
    update_row(r, before ? shown(before->row_text(r)) : blank, shown(after.row_text(r)), out);
  // The model's cursor may stand at column 80, past the edge; the terminal is given column 79
  // instead.
  int column = after.cursor_column() < Screen::kColumns ? after.cursor_column()
                                                        : Screen::kColumns - 1;
  out += move_to(after.cursor_row(), column);
  out += kShowCursor;
  return out;
}

Screen TerminalDisplay::with_progress(const Screen& screen, std::string_view line) {
  Screen shown = screen;
  shown.clear_row_from(kProgressRow, 0);
  // Cut to 80 bytes, as a longer line would wrap and disturb other rows.
  shown.write_at(kProgressRow, 0, line.substr(0, Screen::kColumns));
  // Writing the line moved the cursor; it goes back to where the screen has it.
  shown.set_cursor(screen.cursor_row(), screen.cursor_column());
  return shown;
}

std::string TerminalDisplay::size_notice(int columns, int rows) {
  return "hl needs a terminal of " + std::to_string(Screen::kColumns) + " x " +
         std::to_string(Screen::kRows) + ";\r\nthis one is " + std::to_string(columns) + " x " +
         std::to_string(rows) + ". Make it larger to go on.";
}

void TerminalDisplay::measure() {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  } else {
    columns_ = rows_ = 0;
  }
}

void TerminalDisplay::draw() {
  if (too_small()) {
    // Sent once: further refreshes stay silent until there is room or redraw() asks for the notice
    // again with the new size.
    if (!notice_shown_) send(kClearAll + size_notice(columns_, rows_));
    notice_shown_ = true;
    shown_.reset();  // the screen is drawn whole once there is room
    return;
  }
  notice_shown_ = false;
  Screen target = progress_.empty() ? model_ : with_progress(model_, progress_);
  send(update(shown_, target));
  // Must match what was just sent, because the next update() skips each cell that equals it.
  shown_ = target;
}

void TerminalDisplay::refresh(const Screen& screen) {
  model_ = screen;
  draw();
}

void TerminalDisplay::awaiting_key(const Screen& screen) {
  progress_.clear();  // a screen that waits for a key is shown whole
  refresh(screen);
}

void TerminalDisplay::show_progress(std::string_view line) {
  // An empty line does not remove the progress; clear_progress() does that.
  if (line.empty() || line == progress_) return;
  progress_ = line;
  draw();
}

void TerminalDisplay::clear_progress() {
  if (progress_.empty()) return;
  progress_.clear();
  draw();
}

void TerminalDisplay::redraw() {
  if (finished_) return;
  measure();
  // A resize may have moved or cut the terminal's content, so the old picture is dropped and
  // everything is drawn again.
  shown_.reset();
  notice_shown_ = false;
  draw();
}

void TerminalDisplay::finish() {
  if (finished_) return;
  // Gives the bottom row back to the screen's own cells before the last bytes go out.
  clear_progress();
  finished_ = true;
  send(std::string("\x1b[0m") + kShowCursor + "\r\n");
}

void TerminalDisplay::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    // A signal interrupted the write before any byte went out, so it is tried again. After a
    // partial write the loop goes on from done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; nothing more to show
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace hl
