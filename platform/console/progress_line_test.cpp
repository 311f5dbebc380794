/*
 * Checks progress_line() against a table of counts, widths and expected texts.
 */
#include "platform/console/progress_line.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(ProgressLine, StageCountsAndPercentRoundedDownWithinTheWidth) {
  struct Case {
    const char* stage;
    int64_t done, total;
    int width;
    const char* line;
  };
  // 199999 of 200000 is 99.9995 percent and must not round up to 100 before the work is done.
  // Counts outside 0 to total are shown as the nearer end, and width 12 cuts within the stage
  // name, before any number.
  const Case cases[] = {
      {"Preparing titles", 0, 800000, 80, "Preparing titles: 0 of 800000 (0%)"},
      {"Preparing titles", 199999, 200000, 80, "Preparing titles: 199999 of 200000 (99%)"},
      {"Counting words", 3, 3, 80, "Counting words: 3 of 3 (100%)"},
      {"Counting words", 5, 3, 80, "Counting words: 3 of 3 (100%)"},  // never past the end
      {"Counting words", -1, 3, 80, "Counting words: 0 of 3 (0%)"},
      {"Counting words", 1, 3, 12, "Counting wor"},
      {"Counting words", 0, 0, 80, ""},  // nothing to count: no line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_line(c.stage, c.done, c.total, c.width), c.line)
        << c.done << " of " << c.total;
  }
}

}  // namespace
}  // namespace hl
