#include "app/run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <fstream>
#include <string>

#include "app/test_dir.h"
#include "app/test_display.h"
#include "platform/scripted_keys.h"

namespace hl {
namespace {

// A key for the introduction, the answer with its Enter, then keys for the stages' screens
// and an "n" for the observed/expected prompt.
std::string keys_for(std::string_view answer) {
  return "x" + std::string(answer) + "\r\r\rn\r\r\r";
}

class RunTest : public ::testing::Test {
 protected:
  int run(ScriptedKeys& keys) {
    Console console(keys, display, errors);
    return run_hl(dir.path(), console);
  }
  int run(std::string_view typed) {
    ScriptedKeys keys;
    keys.type(typed);
    return run(keys);
  }

  TestDir dir;
  TestDisplay display;
  std::ostringstream errors;
};

TEST_F(RunTest, NormalRunKeepsTheCopiesAndRemovesTheScratchTables) {
  dir.write("words.txt", "network\n");
  dir.write("text.txt", "Social network analysis\r\nNetwork science\n");
  dir.write("wftemp1.dbf", "left from an earlier run");
  dir.write("temp.dbf", "left from an earlier run");

  EXPECT_EQ(run(keys_for("")), 0) << errors.str();

  EXPECT_EQ(dir.read("v2.txt"), "network\r\n");
  EXPECT_EQ(dir.read("t.txt"), "Social network analysis\r\nNetwork science\r\n");
  EXPECT_TRUE(dir.exists("words.dbf"));
  EXPECT_TRUE(dir.exists("hl.dbf"));
  EXPECT_FALSE(dir.exists("wftemp1.dbf"));
  EXPECT_FALSE(dir.exists("temp.dbf"));
  // The introduction and the prompt were shown in that order.
  ASSERT_GE(display.waits.size(), 2u);
  EXPECT_EQ(display.waits[0].row_text(20).substr(0, 28), "Press any key to continue...");
  EXPECT_EQ(display.waits[1].cursor_row(), 7);
  EXPECT_EQ(display.waits[1].cursor_column(), 55);
}

TEST_F(RunTest, TheAnswerNamesTheWordFileThatIsCopied) {
  struct Case {
    const char* answer;
    const char* file;
  };
  const Case cases[] = {
      {"", "words.txt"},
      {"   ", "words.txt"},
      {"mine.doc", "mine.txt"},
      {"mine", "mine.txt"},
      {" list", " list.txt"},
      {"list ", "list .txt"},
  };
  const std::string files[] = {"words.txt", "mine.txt", " list.txt", "list .txt"};
  for (const std::string& file : files) dir.write(file, "word of " + file + "\n");
  dir.write("text.txt", "word\n");

  for (const Case& c : cases) {
    std::filesystem::remove(dir.path() / "v2.txt");
    EXPECT_EQ(run(keys_for(c.answer)), 0) << errors.str();
    EXPECT_EQ(dir.read("v2.txt"), "word of " + std::string(c.file) + "\r\n")
        << "answer '" << c.answer << "'";
  }
}

TEST_F(RunTest, MissingInputFilesGiveEmptyCopies) {
  EXPECT_EQ(run(keys_for("absent")), 0) << errors.str();
  EXPECT_TRUE(dir.exists("v2.txt"));
  EXPECT_EQ(dir.read("v2.txt"), "");
  EXPECT_TRUE(dir.exists("t.txt"));
  EXPECT_EQ(dir.read("t.txt"), "");
}

TEST_F(RunTest, QuitOnABlockedWordTableEndsWithStatusOneBeforeTheTitles) {
  dir.write("words.txt", "network\n");
  dir.write("text.txt", "Social network analysis\n");
  // A directory with a file in it cannot be removed or replaced by a table.
  std::filesystem::create_directory(dir.path() / "words.dbf");
  std::ofstream(dir.path() / "words.dbf" / "keep") << "keep";

  // The keys run out on the error screen, which then takes Quit.
  EXPECT_EQ(run("x\r"), 1);

  EXPECT_NE(errors.str().find("words.dbf"), std::string::npos) << errors.str();
  EXPECT_NE(errors.str().find("Called from "), std::string::npos) << errors.str();
  EXPECT_FALSE(dir.exists("t.txt"));
  EXPECT_FALSE(dir.exists("matrix.dbf"));
}

TEST_F(RunTest, CancelAtThePromptEndsWithStatusZeroAndTracesTheRoutines) {
  dir.write("words.txt", "network\n");
  ScriptedKeys keys;
  keys.type("xab").press(Key::Kind::kCancel).type("\r");

  EXPECT_EQ(run(keys), 0);

  const std::string trace = errors.str();
  std::size_t cancelled = trace.find("Cancelled at: ");
  std::size_t prompt = trace.find("ASKFILE");
  std::size_t driver = trace.find("HL ", prompt);
  ASSERT_NE(cancelled, std::string::npos) << trace;
  ASSERT_NE(prompt, std::string::npos) << trace;
  ASSERT_NE(driver, std::string::npos) << trace;
  EXPECT_LT(cancelled, prompt);
  EXPECT_LT(prompt, driver);  // innermost routine first
  EXPECT_FALSE(dir.exists("v2.txt"));
  EXPECT_EQ(keys.remaining(), 1u);
}

}  // namespace
}  // namespace hl
