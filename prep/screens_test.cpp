/*
 * Drives the screens with scripted keys and compares whole rows with stored fixtures. The test
 * display keeps the screen as it stood at each wait for a key, so a test can look at what the user
 * saw before a key was taken, while console.screen() gives the state after the call.
 */
#include "prep/screens.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/screen_fixture.h"
#include "platform/testing/test_display.h"
#include "platform/testing/scripted_keys.h"

namespace hl {
namespace {

using testing::screen_fixture;

// row_text gives a row at full screen width, so the expected text is filled with spaces to match;
// a longer text would be cut to that width.
std::string padded(std::string_view text) {
  std::string row(text);
  row.resize(Screen::kColumns, ' ');
  return row;
}

// Every row of `screen` against `rows` (row k holds rows[k]; rows beyond are blank).
void expect_rows(const Screen& screen, const std::vector<std::string>& rows) {
  // The loop runs over the whole screen and not just over `rows`, so stray text below the expected
  // part fails too.
  for (int r = 0; r < Screen::kRows; ++r) {
    std::string expected = r < static_cast<int>(rows.size()) ? rows[r] : "";
    EXPECT_EQ(screen.row_text(r), padded(expected)) << "row " << r;
  }
}

class ScreensTest : public ::testing::Test {
 protected:
  ScriptedKeys keys;
  TestDisplay display;
  std::ostringstream errors;
  // Declared last because it is built on the three members above, and members are constructed in
  // the order of their declaration.
  Console console{keys, display, errors};
};

TEST_F(ScreensTest, IntroductionFillsRowsOneToNineteenAndWaitsAtRowTwenty) {
  keys.type("x");
  // Row 22 lies below the introduction, so this text would show up in the comparison if the screen
  // were not cleared first.
  console.write_at(22, 3, "left over");
  show_introduction(console);

  ASSERT_EQ(display.waits.size(), 1u);
  const Screen& shown = display.waits.front();
  expect_rows(shown, screen_fixture("introduction"));
  EXPECT_EQ(shown.cursor_row(), 20);
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(ScreensTest, FileNamePromptStandsAtRowSevenAndTypingStartsAtColumn55) {
  const std::vector<std::string> prompt_rows = screen_fixture("file_prompt");
  ASSERT_EQ(prompt_rows.size(), 8u);
  const std::string& prompt = prompt_rows[7];
  // The closing space of the prompt counts: a fixture that lost it would have 54 characters here.
  ASSERT_EQ(prompt.size(), 55u);
  keys.type("my.doc\r");
  std::string answer = ask_word_file(console);

  EXPECT_EQ(answer, "my.doc");
  ASSERT_FALSE(display.waits.empty());
  const Screen& before_typing = display.waits.front();
  expect_rows(before_typing, prompt_rows);
  EXPECT_EQ(before_typing.cursor_row(), 7);
  EXPECT_EQ(before_typing.cursor_column(), 55);

  // Just before Enter the typed text follows the prompt on row 7.
  std::vector<std::string> typed_rows = prompt_rows;
  typed_rows[7] = prompt + "my.doc";
  expect_rows(display.waits.back(), typed_rows);
  // 55 columns of prompt and 6 typed characters give 61.
  EXPECT_EQ(display.waits.back().cursor_column(), 61);

  // The screen is cleared once the answer is in.
  expect_rows(console.screen(), {});
  EXPECT_EQ(console.screen().cursor_row(), 0);
  EXPECT_EQ(console.screen().cursor_column(), 0);
}

TEST_F(ScreensTest, FileNamePromptReturnsWhatWasTypedEvenWhenEmptyOrBlank) {
  // One script serves two calls: the first takes the bare Enter, the second the three spaces and
  // their Enter. Replacing such answers is left to answer_or_default.
  keys.type("\r   \r");
  EXPECT_EQ(ask_word_file(console), "");
  EXPECT_EQ(ask_word_file(console), "   ");
}

TEST_F(ScreensTest, BannerStandsAtRowsSixToElevenWithTheCursorAtRowFifteen) {
  // The banner starts from wherever the cursor is, so the test clears the screen as ask_word_file
  // does in the run.
  console.clear();
  show_banner(console);

  const std::vector<std::string> banner = screen_fixture("banner");
  expect_rows(console.screen(), banner);
  for (int r = 6; r <= 11; ++r) {
    std::string row = console.screen().row_text(r);
    EXPECT_EQ(row.substr(5, 2), "!!") << "row " << r;
    EXPECT_EQ(row.substr(58, 2), "!!") << "row " << r;
  }
  EXPECT_EQ(console.screen().cursor_row(), 15);
  EXPECT_EQ(console.screen().cursor_column(), 0);
  EXPECT_TRUE(display.waits.empty());
}

TEST_F(ScreensTest, CancelKeyAtTheIntroductionNamesTheScreenInTheTrace) {
  keys.press(Key::Kind::kCancel);
  EXPECT_THROW(show_introduction(console), RunCancelled);
  EXPECT_NE(errors.str().find("Cancelled at: "), std::string::npos) << errors.str();
  // INTRO is the name show_introduction passes to HL_ROUTINE.
  EXPECT_NE(errors.str().find("INTRO"), std::string::npos) << errors.str();
}

}  // namespace
}  // namespace hl
