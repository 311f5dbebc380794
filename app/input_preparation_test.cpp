#include "app/input_preparation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/testing/test_dir.h"
#include "platform/testing/test_display.h"
#include "platform/testing/scripted_keys.h"

namespace hl {
namespace {

using testing::TestDir;

class InputPreparationTest : public ::testing::Test {
 protected:
  // A key for the introduction, then the answer and Enter at the prompt.
  void prepare(std::string_view answer) {
    ScriptedKeys keys;
    keys.type("x").type(answer).type("\r");
    Console console(keys, display, errors);
    Store store(dir.path(), console);
    prepare_input(store, console);
    for (int slot = 1; slot <= Store::kSlots; ++slot) {
      EXPECT_EQ(store.at(slot), nullptr) << "slot " << slot << " still open";
    }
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

TEST_F(InputPreparationTest, MissingInputFilesGiveEmptyCopiesAndTables) {
  prepare("absent");

  EXPECT_TRUE(dir.exists("v2.txt"));
  EXPECT_EQ(dir.read("v2.txt"), "");
  EXPECT_TRUE(dir.exists("t.txt"));
  EXPECT_EQ(dir.read("t.txt"), "");
  EXPECT_TRUE(dir.exists("words.dbf"));
  EXPECT_TRUE(dir.exists("matrix.dbf"));
}

}  // namespace
}  // namespace hl
