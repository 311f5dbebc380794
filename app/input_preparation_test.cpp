#include "prep/prep_stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "matrix/matrix_stage.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_display.h"
#include "platform/testing/scripted_keys.h"

namespace hl {
namespace {

using testing::TestDir;

// The input preparation as the driver runs it: its two stages.
void prepare_input(Store& store, Console& console) {
  PrintOutput print;
  StageRun run{store, console, print};
  run_prep(run);
  run_matrix(run);
}

class InputPreparationTest : public ::testing::Test {
 protected:
  // A key for the introduction, then the answer and Enter at the prompt.
  void prepare(std::string_view answer) {
    ScriptedKeys keys;
    keys.type("x").type(answer).type("\r");
    Console console(keys, display, errors);
    Store store(dir.path(), console);
    prepare_input(store, console);
    EXPECT_EQ(store.open_tables(), 0) << "a table still open";
    EXPECT_EQ(keys.remaining(), 0u);
  }

  TestDir dir;
  TestDisplay display;
  std::ostringstream errors;
};

TEST_F(InputPreparationTest, EndsWithTheCopiesAndMatrixButNoScratchTables) {
  dir.write("words.txt", "network\nSocial networks\n");
  dir.write("text.txt", "Social network analysis\r\nNetwork science\n");

  prepare("");

  EXPECT_EQ(dir.read("v2.txt"), "network\r\nSocial networks\r\n");
  EXPECT_EQ(dir.read("t.txt"), "Social network analysis\r\nNetwork science\r\n");
  for (const char* table : {"words.dbf", "hl.dbf", "title.dbf", "matrix.dbf"}) {
    EXPECT_TRUE(dir.exists(table)) << table;
  }
  EXPECT_FALSE(dir.exists("wftemp1.dbf"));
  EXPECT_FALSE(dir.exists("temp.dbf"));
  EXPECT_TRUE(errors.str().empty()) << errors.str();
  // The introduction, then the prompt waited for keys; the banner is left on the screen.
  ASSERT_GE(display.waits.size(), 2u);
  EXPECT_EQ(display.waits.front().row_text(20).substr(0, 28), "Press any key to continue...");
  EXPECT_EQ(display.waits[1].cursor_row(), 7);
  EXPECT_EQ(display.waits[1].cursor_column(), 55);
}

TEST_F(InputPreparationTest, TheAnswerNamesTheWordFileThatIsCopied) {
  struct Case {
    const char* answer;
    const char* file;
  };
  const Case cases[] = {
      {"", "words.txt"},
      {"   ", "words.txt"},
      {"mine.doc", "mine.txt"},
      {"mine", "mine.txt"},
      {"MINE.TXT", "MINE.txt"},
      {" list", " list.txt"},
      {"list ", "list .txt"},
  };
  for (const Case& c : cases) dir.write(c.file, "word of " + std::string(c.file) + "\n");
  dir.write("text.txt", "word\n");

  for (const Case& c : cases) {
    std::filesystem::remove(dir.path() / "v2.txt");
    prepare(c.answer);
    EXPECT_EQ(dir.read("v2.txt"), "word of " + std::string(c.file) + "\r\n")
        << "answer '" << c.answer << "'";
  }
}

// Keys that run `fix` as the last key is read (Retry on the error box), as a user who
// removed the cause first.
class FixingKeys : public ScriptedKeys {
 public:
  std::function<void()> fix;
  size_t fix_after = 0;  ///< keys left when the fix is made, once the one before is read
  std::optional<Key> read_key() override {
    std::optional<Key> k = ScriptedKeys::read_key();
    if (k && remaining() == fix_after && fix) {
      fix();
      fix = nullptr;
    }
    return k;
  }
};

// A missing input is reported, never read as empty: the open error names it, and Quit (the
// keys run out at the box) ends the preparation before its copy is made. A missing
// text.txt is reported before the prompt, and its Quit leaves no scratch table.
TEST_F(InputPreparationTest, MissingInputFilesRaiseTheOpenErrorAndQuitStopsTheRun) {
  struct Case {
    const char* answer;
    const char* missing;
    const char* copy;
  };
  const Case cases[] = {
      {"absent", "absent.txt", "v2.txt"},
      {"mywords.csv", "mywords.txt", "v2.txt"},
      {"", "text.txt", "t.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    TestDir run;
    run.write("words.txt", "network\n");
    if (std::string(c.missing) != "text.txt") run.write("text.txt", "Network\n");
    ScriptedKeys keys;
    keys.type("x").type(c.answer).type("\r");
    std::ostringstream quit_output;
    Console console(keys, display, quit_output);
    Store store(run.path(), console);
    EXPECT_THROW(prepare_input(store, console), RunQuit);
    EXPECT_NE(quit_output.str().find("Open error: " + std::string(c.missing)), std::string::npos)
        << quit_output.str();
    EXPECT_FALSE(run.exists(c.copy));
    EXPECT_FALSE(run.exists("matrix.dbf"));
    if (std::string(c.missing) == "text.txt") {
      EXPECT_FALSE(run.exists("wftemp1.dbf"));
      EXPECT_EQ(quit_output.str().find("ASKFILE"), std::string::npos);  // before the prompt
    }
  }
}

TEST_F(InputPreparationTest, RetryAfterTheMissingFileAppearsEndsAsARunThatNeverFailed) {
  const std::string words = "network\nSocial networks\n";
  const std::string titles = "Social network analysis\r\nNetwork science\n";
  struct Case {
    const char* answer;
    const char* missing;
    std::string contents;
  };
  const Case cases[] = {
      {"mywords.csv", "mywords.txt", words},
      {"mywords", "text.txt", titles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    TestDir clean;
    TestDir retried;
    for (const TestDir* d : {&clean, &retried}) {
      d->write("mywords.txt", words);
      d->write("text.txt", titles);
    }
    std::filesystem::remove(retried / c.missing);

    for (const TestDir* d : {&clean, &retried}) {
      // A missing text.txt is reported before the prompt, the word file after it.
      const bool before_prompt = std::string(c.missing) == "text.txt";
      FixingKeys keys;
      keys.type("x");
      if (d == &retried && before_prompt) keys.type("r");
      keys.type(c.answer).type("\r");
      if (d == &retried && !before_prompt) keys.type("r");
      if (d == &retried) {
        keys.fix_after = before_prompt ? std::string(c.answer).size() + 1 : 0;
        keys.fix = [&] { retried.write(c.missing, c.contents); };
      }
      std::ostringstream quit_output;
      Console console(keys, display, quit_output);
      Store store(d->path(), console);
      prepare_input(store, console);
      EXPECT_EQ(keys.remaining(), 0u);
      EXPECT_TRUE(quit_output.str().empty()) << quit_output.str();
    }
    for (const char* file :
         {"v2.txt", "t.txt", "words.dbf", "hl.dbf", "title.dbf", "matrix.dbf", "word.ntx"}) {
      EXPECT_TRUE(retried.exists(file)) << file;
      EXPECT_EQ(retried.read(file), clean.read(file)) << file;
    }
  }
}

TEST_F(InputPreparationTest, EmptyInputFilesAreValidAndGiveEmptyCopiesAndTables) {
  dir.write("empty.txt", "");
  dir.write("text.txt", "");

  prepare("empty");

  EXPECT_TRUE(dir.exists("v2.txt"));
  EXPECT_EQ(dir.read("v2.txt"), "");
  EXPECT_TRUE(dir.exists("t.txt"));
  EXPECT_EQ(dir.read("t.txt"), "");
  EXPECT_TRUE(dir.exists("words.dbf"));
  EXPECT_TRUE(dir.exists("matrix.dbf"));
  EXPECT_TRUE(errors.str().empty()) << errors.str();
}

}  // namespace
}  // namespace hl
