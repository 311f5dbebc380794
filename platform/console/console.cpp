/*
 * Turns console calls into changes of one in-memory Screen and shows them through the Display.
 * Keys are read through next_key(), which deals with signals, resizes, the progress line and the
 * cancel key before a caller sees anything. raise() builds on it: it draws the box over a copy of
 * the screen, loops over keys until a choice is taken, and returns that choice or goes to quit().
 * Cancel, Quit and terminating signals leave as exceptions. progress() shares its timing state
 * with next_key(), which restarts the clock after each wait.
 */
#include "platform/console/console.h"

#include <cctype>
#include <utility>
#include <vector>

#include "platform/console/error_box.h"
#include "platform/console/progress_line.h"
#include "platform/console/signals.h"
#include "platform/base/trace.h"

namespace hl {

namespace {
using Kind = Key::Kind;

constexpr std::size_t kMaxLineInput = 255;
const char kWaitPrompt[] = "Press any key to continue...";

// Bytes from 32 up count as text, so a high byte such as 200 is accepted as well as a letter.
bool is_printable(const Key& k) { return k.kind == Kind::kChar && k.ch >= 32; }
}  // namespace

// The class declares now_ before work_started_, so the clock is already in place when it is called
// here. Swapping the two members would call it before it is built.
Console::Console(KeySource& keys, Display& display, std::ostream& error_output,
                 bool echo_errors, std::function<Clock::time_point()> now)
    : keys_(keys),
      display_(display),
      error_output_(error_output),
      echo_errors_(echo_errors),
      now_(std::move(now)),
      work_started_(now_()) {}

void Console::clear() {
  screen_.clear();
  display_.refresh(screen_);
}

void Console::clear_row_from(int row, int column) {
  screen_.clear_row_from(row, column);
  display_.refresh(screen_);
}

void Console::write_at(int row, int column, std::string_view text) {
  screen_.write_at(row, column, text);
  display_.refresh(screen_);
}

void Console::set_cursor(int row, int column) {
  screen_.set_cursor(row, column);
  display_.refresh(screen_);
}

void Console::line_output(std::string_view text) {
  screen_.newline();
  screen_.write(text);
  display_.refresh(screen_);
}

void Console::wait_prompt() {
  line_output(kWaitPrompt);
  std::optional<Key> k = next_key();
  // A key such as Enter ends the wait without an echo, and so does the end of input, where there
  // is no key at all.
  if (k && is_printable(*k)) {
    screen_.write(std::string(1, static_cast<char>(k->ch)));
    display_.refresh(screen_);
  }
}

std::string Console::line_input(std::string_view prompt) {
  line_output(prompt);
  std::string typed;
  for (;;) {
    std::optional<Key> k = next_key();
    if (!k || k->kind == Kind::kEnter) return typed;
    if (is_printable(*k)) {
      // At the limit further characters are read and dropped, and the loop still waits for Enter.
      if (typed.size() >= kMaxLineInput) continue;
      typed += static_cast<char>(k->ch);
      screen_.write(std::string(1, static_cast<char>(k->ch)));
    } else if (k->kind == Kind::kBackspace || k->kind == Kind::kLeft) {
      // Without this test Backspace on an empty line would pop from an empty string and eat into
      // the prompt on the screen.
      if (typed.empty()) continue;
      typed.pop_back();
      screen_.erase_left();
    } else {
      continue;
    }
    display_.refresh(screen_);
  }
}

unsigned char Console::entry_field(unsigned char value) {
  // The field is the cell the value lands in; the cursor rests on it while it is open.
  screen_.write(std::string(1, static_cast<char>(value)));
  // Writing the value moved the cursor past it. Stepping back before the position is read makes
  // row and column those of the field itself.
  screen_.cursor_left();
  const int row = screen_.cursor_row(), column = screen_.cursor_column();
  auto close_with = [&](unsigned char shown) {
    screen_.write_at(row, column, std::string(1, static_cast<char>(shown)));
    display_.refresh(screen_);
    return shown;
  };
  display_.refresh(screen_);
  for (;;) {
    std::optional<Key> k = next_key();
    if (!k) return close_with(value);
    if (is_printable(*k)) return close_with(k->ch);
    switch (k->kind) {
      case Kind::kEnter:
      case Kind::kPgUp:
      case Kind::kPgDn:
      case Kind::kCtrlW:
      case Kind::kEsc:  // the variable keeps its value, which is also the value shown
        return close_with(value);
      default:
        break;  // Up, Down, Tab, Shift-Tab, Ctrl-Home and the rest leave the field open
    }
  }
}

ErrorChoice Console::raise(const RunError& error) {
  // The echo is written and flushed before the box is drawn, so the text is out even if the run is
  // cancelled at the box.
  if (echo_errors_) {
    error_output_ << error_message(error) << '\n';
    if (std::string dos = dos_error_text(error); !dos.empty()) error_output_ << dos << '\n';
    if (std::string os = os_error_text(error); !os.empty()) error_output_ << os << '\n';
    error_output_.flush();
  }
  // The box goes over a copy of the screen underneath, which comes back before Retry or
  // Default return and before the Quit message is written. A cancel at the box leaves
  // it standing, so that the cancel message is not drawn over.
  const Screen underneath = screen_;
  auto restore_underneath = [&] {
    screen_ = underneath;
    display_.refresh(screen_);
  };

  const std::vector<ErrorAction> choices = error_choices(error);
  std::size_t marked = 0;
  std::optional<ErrorAction> taken;
  while (!taken) {
    // Each round draws on the clean copy, so a moved mark never lies over the box of the round
    // before.
    screen_ = underneath;
    draw_error_box(screen_, error, marked);
    display_.refresh(screen_);
    std::optional<Key> k = next_key();
    if (!k) {
      taken = defaults_at_end_of_input(error) ? ErrorAction::kDefault : ErrorAction::kQuit;
    } else if (k->kind == Kind::kEnter || (k->kind == Kind::kChar && k->ch == ' ')) {
      taken = choices[marked];
    } else if (k->kind == Kind::kRight || k->kind == Kind::kTab) {
      marked = (marked + 1) % choices.size();
    } else if (k->kind == Kind::kLeft || k->kind == Kind::kShiftTab) {
      // Adding size() first keeps the unsigned index from passing below zero: with three choices,
      // mark 0 goes to (0 + 3 - 1) % 3 = 2, the last.
      marked = (marked + choices.size() - 1) % choices.size();
    } else if (k->kind == Kind::kEsc) {
      marked = 0;  // the box anew
    } else if (k->kind == Kind::kChar) {
      int letter = std::tolower(k->ch);
      // Only the choices on offer are compared, so "d" does nothing at a write error and the loop
      // draws the box again.
      for (ErrorAction c : choices)
        if (std::tolower(static_cast<unsigned char>(choice_label(c)[0])) == letter) taken = c;
    }
  }
  restore_underneath();
  if (*taken == ErrorAction::kQuit) quit(error);
  return *taken == ErrorAction::kRetry ? ErrorChoice::kRetry : ErrorChoice::kDefault;
}

bool Console::defaults_at_end_of_input(const RunError& error) {
  // The flag is tested as well as the kind, so Default is not taken for an error that rules it
  // out.
  return error.kind == ErrorKind::kDataWidth && error.can_default;
}

void Console::poll_cancel() {
  check_signals();
  if (keys_.cancel_pending()) cancel();
}

void Console::progress(std::string_view stage, int64_t done, int64_t total) {
  const Clock::time_point now = now_();
  if (now - work_started_ < kProgressDelay) return;
  // The interval counts only while a line is shown. After a key wait has removed it, the
  // one-second delay alone decides when the next appears.
  if (progress_shown_ && now - progress_drawn_ < kProgressInterval) return;
  std::string line = progress_line(stage, done, total, Screen::kColumns);
  // An empty line leaves the timing untouched, so the next call may draw at once.
  if (line.empty()) return;
  display_.show_progress(line);
  progress_drawn_ = now;
  progress_shown_ = true;
}

std::optional<Key> Console::next_key() {
  check_signals();
  if (progress_shown_) {
    display_.clear_progress();
    progress_shown_ = false;
  }
  display_.awaiting_key(screen_);
  std::optional<Key> k;
  do {
    k = keys_.read_key();
    check_signals();  // after a resize the screen is drawn again, and the wait goes on
  } while (k && k->kind == Kind::kResize);
  // The work clock restarts when the wait is over, so the time the user took to answer does not
  // count as work.
  work_started_ = now_();
  if (k && k->kind == Kind::kCancel) cancel();
  return k;
}

void Console::check_signals() {
  // Termination is tested first: if an interrupt or a resize is pending too, the run still ends
  // with RunSignalled.
  if (int sig = terminate_signal()) throw RunSignalled{sig};
  if (take_interrupt()) cancel();
  if (take_resize()) display_.redraw();
}

void Console::cancel() {
  error_output_ << "\r\nCancelled at: ";
  // The trace has to be written before the throw, because unwinding destroys the TraceScopes and
  // pops their routines.
  for (const ActiveRoutine& r : active_routines())
    error_output_ << r.name << " (" << r.line << ")\r\n";
  error_output_.flush();
  throw RunCancelled{};
}

void Console::quit(const RunError& error) {
  // Here message, DOS text and system text share one line, whereas the echo in raise() gives each
  // its own.
  error_output_ << "\r\n" << error_message(error);
  if (std::string dos = dos_error_text(error); !dos.empty()) error_output_ << ' ' << dos;
  if (std::string os = os_error_text(error); !os.empty()) error_output_ << ' ' << os;
  for (const ActiveRoutine& r : active_routines())
    error_output_ << "\r\nCalled from " << r.name << "(" << r.line << ")  ";
  error_output_.flush();
  throw RunQuit{};
}

}  // namespace hl
