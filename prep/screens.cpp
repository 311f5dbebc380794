/*
 * Writes the fixed texts of the driver's screens to the console. No row is stated in the code: a
 * line output first moves down one row and then writes, so a text's row is the number of line
 * outputs since the screen was cleared. Adding or dropping one empty line shifts everything below
 * it. The banner does not clear the screen itself and counts on the clear that ends the file-name
 * prompt.
 */
#include "prep/screens.h"

#include <array>
#include <string_view>

#include "platform/base/trace.h"

namespace hl {

namespace {

// Text k of the introduction stands at row k (row 0 is left empty by the first line output).
constexpr std::array<std::string_view, 19> kIntroduction = {
    "",
    "         The maximum number of different words is 1024.",
    "         The words have to be unique and should contain only Latin alphabet.",
    "",
    "         The number of documents is only limited by the disk-size. ",
    "         This version reads from a text-file text.txt into hl.dbf ",
    "         Each title should be on a separate line delineated with ",
    "         hard carriage returns (CR + LF). The maximum length of lines is 999.",
    "",
    "         The programme creates a file MATRIX.dbf, containing a",
    "         matrix in which the lines in text.txt will be the cases and",
    "         the words the variables. COOCC.dbf contains the co-word",
    "         matrix and COSINE.dbf the normalized co-occurrence matrix.",
    "         Additionally, the files COOCC.DAT and COSINE.DAT are written",
    "         in the so-called DL format for Ucinet and Pajek.",
    "",
    "         The programme may overwrite files in the same directory! ",
    "         Therefore, run the programme in a special directory. ",
    "         ",
};

constexpr std::string_view kExtensionWarning =
    "             The file-extension .TXT is obligatory ! ";
constexpr std::string_view kAbortWarning =
    "             Other file-extensions will lead to a program abort. ";
// The prompt is 55 characters long with its closing space, which is what puts the typing at column
// 55.
constexpr std::string_view kWordFilePrompt =
    "     Name of file with words (default is words.txt)  ? ";

constexpr std::array<std::string_view, 6> kBanner = {
    "     !!  DON'T  TOUCH !                                   !!",
    "     !!                                                   !!",
    "     !!  The computer is executing HL.EXE                 !!",
    "     !!                                                   !!",
    "     !!  This programme may take a bit of time            !!",
    "     !!  You may Escape at any time with Alt - C          !!",
};

// A count of zero or less writes nothing.
void empty_lines(Console& console, int count) {
  for (int i = 0; i < count; ++i) console.line_output();
}

}  // namespace

void show_introduction(Console& console) {
  HL_ROUTINE("INTRO");
  console.clear();
  for (std::string_view text : kIntroduction) console.line_output(text);
  console.wait_prompt();
}

std::string ask_word_file(Console& console) {
  HL_ROUTINE("ASKFILE");
  console.clear();
  empty_lines(console, 2);
  console.line_output(kExtensionWarning);
  console.line_output(kAbortWarning);
  empty_lines(console, 2);
  // Two empty rows, the warnings on 3 and 4 and two more empty rows bring the prompt to row 7.
  std::string answer = console.line_input(kWordFilePrompt);
  // show_banner counts its rows from the top, so the cursor has to be home again before it runs.
  console.clear();
  return answer;
}

void show_banner(Console& console) {
  HL_ROUTINE("BANNER");
  empty_lines(console, 5);
  for (std::string_view text : kBanner) console.line_output(text);
  // The last banner text stands at row 11; four more line outputs take the cursor to row 15.
  empty_lines(console, 4);
}

}  // namespace hl
