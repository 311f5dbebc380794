/*
 * Lays out the result of a pass as fixed rows from column 5, each number turned to text by one
 * helper, and then holds the screen at the prompt row until the console's wait returns.
 */
#include "similarity/summary_screen.h"

#include <string>

#include "values/number_text.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kColumn = 5;
constexpr int kPromptRow = 16;
constexpr int kNumberWidth = 6;
constexpr int kNumberDecimals = 3;

// Stripped of its leading blanks, the fixed-width text stands right after its label or the "<"
// sign.
std::string shown(const Number& n) {
  return std::string(left_trim(number_text(n, kNumberWidth, kNumberDecimals)));
}

}  // namespace

void show_summary(Console& console, const PassResult& result) {
  console.clear();
  console.write_at(10, kColumn, "The mean of the cosine of the lower triangle is  :  " +
                                    shown(result.mean_cosine));
  console.write_at(11, kColumn, "but when the zeros are not included (cosine > 0) :  " +
                                    shown(result.mean_positive_cosine));
  console.write_at(13, kColumn, "Pearson's r = 0 for  " + shown(result.lower_bound) +
                                    " < cosine < " + shown(result.upper_bound));
  console.write_at(14, kColumn, "(Dravik & Nolten, JASIST, 2009.) ");
  // The prompt row is emptied and given the cursor before the wait begins.
  console.clear_row_from(kPromptRow, kColumn);
  console.set_cursor(kPromptRow, kColumn);
  console.wait_prompt();
}

}  // namespace hl
