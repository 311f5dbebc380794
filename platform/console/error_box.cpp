/*
 * Builds the texts of a run-time error and draws them, with the choices the error allows, as a
 * framed box in the middle of a screen. draw_error_box() collects the text rows and the row of
 * choices first, because the widest of them sets the width of the box, and then writes it from top
 * to bottom over what is there. The marked choice is an index into the list error_choices() gives
 * for the same error.
 */
#include "platform/console/error_box.h"

#include <algorithm>
#include <cstring>

namespace hl {

namespace {
constexpr int kMargin = 2;          // blanks between the frame and the text
constexpr int kChoiceGap = 4;       // blanks between two choices
// The frame takes 2 columns and the margins 4, so 80 columns leave 74 for text.
constexpr int kMaxText = Screen::kColumns - 2 - 2 * kMargin;

// The message split into pieces that fit the box.
std::vector<std::string> text_lines(const RunError& error) {
  std::vector<std::string> lines;
  std::string message = error_message(error);
  // The cut is by length, not at words: 150 characters give rows of 74, 74 and 2.
  for (std::size_t at = 0; at < message.size(); at += kMaxText)
    lines.push_back(message.substr(at, kMaxText));
  if (std::string dos = dos_error_text(error); !dos.empty()) lines.push_back(dos);
  // Unlike the message, the system's text gets one row and loses what does not fit.
  if (std::string os = os_error_text(error); !os.empty())
    lines.push_back(os.substr(0, kMaxText));
  return lines;
}

std::string choice_line(const std::vector<ErrorAction>& choices, std::size_t marked) {
  std::string line;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The bracket or blank on each side of a label supplies the other two columns of the gap.
    // Marked and unmarked labels are equally wide, so moving the mark shifts nothing.
    if (i > 0) line += std::string(kChoiceGap - 2, ' ');
    std::string label = choice_label(choices[i]);
    line += i == marked ? "[" + label + "]" : " " + label + " ";
  }
  return line;
}
}  // namespace

std::string error_message(const RunError& error) {
  std::string text = "Error " + error.component + "/" + std::to_string(error.sub_code) +
                     "  " + error.description;
  if (!error.operation.empty()) text += ": " + error.operation;
  return text;
}

std::string dos_error_text(const RunError& error) {
  if (error.shown_os_code() == 0) return {};
  return "(DOS Error " + std::to_string(error.shown_os_code()) + ")";
}

std::string os_error_text(const RunError& error) {
  if (error.in_use) return "The file is in use by another run of hl or another program";
  if (error.os_errno == 0) return {};
  return std::strerror(error.os_errno);
}

std::vector<ErrorAction> error_choices(const RunError& error) {
  // Positions depend on the error: without Retry, Default is number 1, so an index must not be
  // taken for the enum value.
  std::vector<ErrorAction> choices{ErrorAction::kQuit};
  if (error.can_retry) choices.push_back(ErrorAction::kRetry);
  if (error.can_default) choices.push_back(ErrorAction::kDefault);
  return choices;
}

const char* choice_label(ErrorAction action) {
  switch (action) {
    case ErrorAction::kQuit: return "Quit";
    case ErrorAction::kRetry: return "Retry";
    case ErrorAction::kDefault: return "Default";
  }
  return "";
}

void draw_error_box(Screen& screen, const RunError& error, std::size_t marked) {
  std::vector<std::string> lines = text_lines(error);
  std::vector<ErrorAction> choices = error_choices(error);
  std::string choices_text = choice_line(choices, marked);

  int text_width = static_cast<int>(choices_text.size());
  for (const auto& l : lines) text_width = std::max(text_width, static_cast<int>(l.size()));
  int inner = text_width + 2 * kMargin;
  int height = static_cast<int>(lines.size()) + 6;  // frame, blank, text, blank, choices, blank, frame
  int top = (Screen::kRows - height) / 2;
  // A widest row of 37 characters gives an inner width of 41, and in 80 columns the box starts at
  // (80 - 41 - 2) / 2 = 18.
  int left = (Screen::kColumns - inner - 2) / 2;

  std::string frame = "+" + std::string(inner, '-') + "+";
  std::string empty = "|" + std::string(inner, ' ') + "|";
  auto framed = [&](const std::string& text, int indent) {
    std::string row = empty;
    // As many characters are replaced as are put in, so the row keeps its width and the right
    // frame stays in line.
    row.replace(1 + indent, text.size(), text);
    return row;
  };

  int r = top;
  screen.write_at(r++, left, frame);
  screen.write_at(r++, left, empty);
  for (const auto& l : lines) screen.write_at(r++, left, framed(l, kMargin));
  screen.write_at(r++, left, empty);
  int choices_indent = (inner - static_cast<int>(choices_text.size())) / 2;
  int choices_row = r;
  screen.write_at(r++, left, framed(choices_text, choices_indent));
  screen.write_at(r++, left, empty);
  screen.write_at(r, left, frame);

  // The cursor on the first letter of the marked choice.
  std::size_t mark_at = choices_text.find('[');
  // This comes after the last write_at(), which moves the cursor too. The two added ones step over
  // the frame and the bracket.
  screen.set_cursor(choices_row, left + 1 + choices_indent + static_cast<int>(mark_at) + 1);
}

}  // namespace hl
