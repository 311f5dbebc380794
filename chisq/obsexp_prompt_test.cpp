/*
 * Runs the prompt against scripted keys and a recording display, first for the answer it returns
 * and then for the screen it draws. The answer cases pin that Enter, Esc and exhausted keys leave
 * the initial n standing, while a blank or another letter counts as consent.
 */
#include "chisq/obsexp_prompt.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/testing/scripted_keys.h"
#include "platform/testing/test_display.h"

namespace hl {
namespace {

TEST(ObsexpPrompt, EveryAnswerRunsTheRoutineButNAndTheInitialN) {
  struct Case {
    const char* what;
    ScriptedKeys keys;
    bool runs;
  } cases[] = {
      {"n", ScriptedKeys().type("n"), false},
      {"N", ScriptedKeys().type("N"), false},
      {"Enter keeps n", ScriptedKeys().type("\n"), false},
      {"Esc keeps n", ScriptedKeys().type("\x1b"), false},
      {"keys ran out", ScriptedKeys(), false},
      {"y", ScriptedKeys().type("y"), true},
      {"Y", ScriptedKeys().type("Y"), true},
      {"blank", ScriptedKeys().type(" "), true},
      {"x", ScriptedKeys().type("x"), true},
      {"Up leaves the field open", ScriptedKeys().press(Key::Kind::kUp).type("y"), true},
  };
  for (Case& c : cases) {
    TestDisplay display;
    std::ostringstream err;
    Console console(c.keys, display, err);
    EXPECT_EQ(ask_for_obsexp_routine(console), c.runs) << c.what;
  }
}

TEST(ObsexpPrompt, ScreenHasItsTextsAndTheFieldAtRow11Column52) {
  ScriptedKeys keys;
  keys.type("\n");
  TestDisplay display;
  std::ostringstream err;
  Console console(keys, display, err);
  ask_for_obsexp_routine(console);
  // One Enter ends the field, so the display waited once, and that snapshot shows the screen as
  // the prompt waited for its key.
  ASSERT_EQ(display.waits.size(), 1u);
  const Screen& s = display.waits[0];
  // Columns count from 0: the leading space is column 0, and the n in the second text has index
  // 52.
  const std::string rows[] = {
      " Do you wish to perform an additional routine with ",
      " the observed / expected values? (Y/N)              n",
      " If you type 'y', this routine generates the files:   ",
      "    1. obsexp.dbf comparable to matrix.dbf (-> SPSS)  ",
      "    2. coocc_oe.dat comparable to coocc.dat (-> Pajek)",
      "    3. cos_oe.dat comparable to cosine.dat (-> Pajek) ",
      "    4. obsexp.txt comparable to matrix.txt (-> SPSS)  ",
  };
  const int at[] = {10, 11, 14, 15, 16, 17, 18};
  // Each row is compared only over the length of its expected text; what follows it is not
  // checked.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s.row_text(at[i]).substr(0, rows[i].size()), rows[i]) << at[i];
  EXPECT_EQ(s.row_text(12).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(s.cursor_row(), 11);
  EXPECT_EQ(s.cursor_column(), 52);
}

}  // namespace
}  // namespace hl
