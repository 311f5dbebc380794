/*
 * Paints a question with the list of files a yes would generate, reads one character through the
 * console's entry field and turns it into a bool. The texts sit in row tables, which the drawing
 * loops walk in order.
 */
#include "chisq/obsexp_prompt.h"

#include <string>

#include "values/text.h"

namespace hl {

namespace {

// Row 11 also holds the second question line: its 50 characters start at column 1 and end at
// column 50, just short of the field.
constexpr int kAnswerRow = 11;
constexpr int kAnswerColumn = 52;
constexpr unsigned char kInitialAnswer = 'n';

struct PromptLine {
  int row;
  const char* text;
};
constexpr PromptLine kQuestion[] = {
    {10, "Do you wish to perform an additional routine with "},
    {11, "the observed / expected values? (Y/N)             "},
};
constexpr PromptLine kFiles[] = {
    {14, "If you type 'y', this routine generates the files:   "},
    {15, "   1. obsexp.dbf comparable to matrix.dbf (-> SPSS)  "},
    {16, "   2. coocc_oe.dat comparable to coocc.dat (-> Pajek)"},
    {17, "   3. cos_oe.dat comparable to cosine.dat (-> Pajek) "},
    {18, "   4. obsexp.txt comparable to matrix.txt (-> SPSS)  "},
};
constexpr int kTextColumn = 1;

}  // namespace

bool ask_for_obsexp_routine(Console& console) {
  console.clear();
  unsigned char answer = kInitialAnswer;
  for (const PromptLine& line : kQuestion) console.write_at(line.row, kTextColumn, line.text);
  console.write_at(kAnswerRow, kAnswerColumn, std::string(1, static_cast<char>(answer)));
  for (const PromptLine& line : kFiles) console.write_at(line.row, kTextColumn, line.text);
  console.set_cursor(kAnswerRow, kAnswerColumn);
  answer = console.entry_field(answer);
  const std::string text(1, static_cast<char>(answer));
  // The test is for a refusal, so a blank or an x runs the routine, while an untouched n does not.
  return !prefix_equal(text, "n") && !prefix_equal(text, "N");
}

}  // namespace hl
