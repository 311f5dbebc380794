#include "platform/console/terminal_display.h"

#include <unistd.h>

#include <cerrno>

#include "values/text.h"

namespace hl {

namespace {
const char kHideCursor[] = "\x1b[?25l";
const char kShowCursor[] = "\x1b[?25h";
const char kClearAll[] = "\x1b[0m\x1b[H\x1b[2J";

std::string move_to(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Control bytes in a cell would move the terminal's cursor or start a sequence.
std::string shown(std::string text) {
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
  if (has_high_bytes(before) || has_high_bytes(after)) {
    out += move_to(r, 0);
    out += trim(after);
    out += "\x1b[K";
    return;
  }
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
  if (!before) out += kClearAll;
  for (int r = 0; r < Screen::kRows; ++r)
    update_row(r, before ? shown(before->row_text(r)) : blank, shown(after.row_text(r)), out);
  int column = after.cursor_column() < Screen::kColumns ? after.cursor_column()
                                                        : Screen::kColumns - 1;
  out += move_to(after.cursor_row(), column);
  out += kShowCursor;
  return out;
}

void TerminalDisplay::refresh(const Screen& screen) {
  send(update(shown_, screen));
  shown_ = screen;
}

void TerminalDisplay::finish() {
  if (finished_) return;
  finished_ = true;
  send(std::string("\x1b[0m") + kShowCursor + "\r\n");
}

void TerminalDisplay::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; nothing more to show
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace hl
