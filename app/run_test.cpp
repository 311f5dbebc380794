#include "app/run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <fstream>
#include <string>

#include "platform/testing/test_dir.h"
#include "platform/testing/test_display.h"
#include "platform/testing/scripted_keys.h"

namespace hl {
namespace {

using testing::TestDir;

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

TEST_F(RunTest, NormalRunEndsWithZeroAndKeepsTheCopies) {
  dir.write("words.txt", "network\n");
  dir.write("text.txt", "Social network analysis\r\nNetwork science\n");

  EXPECT_EQ(run(keys_for("")), 0) << errors.str();

  EXPECT_EQ(dir.read("v2.txt"), "network\r\n");
  EXPECT_EQ(dir.read("t.txt"), "Social network analysis\r\nNetwork science\r\n");
  EXPECT_TRUE(dir.exists("matrix.dbf"));
  EXPECT_FALSE(dir.exists("wftemp1.dbf"));
  EXPECT_EQ(errors.str().find("Cancelled at: "), std::string::npos) << errors.str();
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
  dir.write("text.txt", "Network\n");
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
