// hl run through a pipe: the plain-text screens, the files of the input preparation and
// the exit statuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/screen_fixture.h"
#include "platform/console/plain_display.h"
#include "tests/hl_runner.h"
#include "values/text.h"

namespace hl::testing {
namespace {

// Enter at the introduction and at the prompt, keys for the stages' screens, "n" for the
// observed/expected prompt.
constexpr std::string_view kDefaultKeys = "\n\n\n\nn\n\n\n";

std::string rstrip(std::string_view text) { return std::string(trim(text)); }

// The rows of a screen as the pipe prints them: each row without its trailing blanks.
std::string screen_block(const std::vector<std::string>& rows) {
  std::string block;
  for (const std::string& row : rows) block += rstrip(row) + "\n";
  return block;
}

// The introduction and the file-name prompt as the pipe prints them.
std::string introduction() { return screen_block(screen_fixture("introduction")); }
std::string file_prompt() { return screen_block(screen_fixture("file_prompt")); }

// The screens the pipe printed, one per key awaited, without their separator lines.
std::vector<std::string> screens_of(const std::string& out) {
  const std::string separator = std::string(PlainDisplay::kSeparator) + "\n";
  std::vector<std::string> screens;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find(separator, start)) != std::string::npos;
       start = end + separator.size()) {
    screens.push_back(out.substr(start, end - start));
  }
  return screens;
}

class RunE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl.write_file("words.txt", "Social networks\nco-word analysis\nnetwork\n");
    hl.write_file("text.txt",
                  "Social network analysis of co-word analysis\r\n"
                  "Co-word analysis of social networks\r\n"
                  "A network of networks\r\n");
  }
  HlRunner hl;
};

TEST_F(RunE2eTest, NormalRunShowsTheIntroductionThenThePromptAndEndsWithZero) {
  HlRunner::Result r = hl.run(kDefaultKeys);

  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 2u) << r.out;
  EXPECT_EQ(screens[0], introduction());
  EXPECT_EQ(screens[1], file_prompt());
  EXPECT_EQ(r.err.find("Cancelled at: "), std::string::npos) << r.err;
}

TEST_F(RunE2eTest, RunLeavesTheCopiesAndTablesButNotTheWordStructureTable) {
  HlRunner::Result r = hl.run(kDefaultKeys);

  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(hl.read_file("v2.txt"), "Social networks\r\nco-word analysis\r\nnetwork\r\n");
  EXPECT_TRUE(hl.exists("t.txt"));
  EXPECT_TRUE(hl.exists("words.dbf"));
  EXPECT_TRUE(hl.exists("hl.dbf"));
  EXPECT_TRUE(hl.exists("title.dbf"));
  EXPECT_TRUE(hl.exists("matrix.dbf"));
  EXPECT_FALSE(hl.exists("wftemp1.dbf"));
}

TEST_F(RunE2eTest, TypedNameWithAnotherExtensionReadsTheTxtFile) {
  hl.write_file("mine.txt", "citation\n");
  HlRunner::Result r = hl.run("\nmine.doc\n\n\nn\n\n\n");

  ASSERT_EQ(r.status, 3) << r.err;  // one title of no word: the zero-column stop
  EXPECT_EQ(hl.read_file("v2.txt"), "citation\r\n");
  // Before Enter the answer stands after the prompt, from column 55 on.
  std::vector<std::string> screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 10u) << r.out;
  const std::string prompt = file_prompt();
  EXPECT_EQ(screens[9], prompt.substr(0, prompt.size() - 1) + " mine.doc\n");
}

TEST_F(RunE2eTest, CancelKeyAtTheIntroductionEndsWithZeroBeforeThePrompt) {
  HlRunner::Result r = hl.run("\x1b" "c\n\n");

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Cancelled at: "), std::string::npos) << r.err;
  std::vector<std::string> screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 1u) << r.out;
  EXPECT_EQ(screens[0], introduction());
  EXPECT_FALSE(hl.exists("v2.txt"));
}

TEST_F(RunE2eTest, QuitOnTheErrorScreenEndsWithOne) {
  // A directory with a file in it cannot be removed or replaced by a table.
  std::filesystem::create_directory(hl.dir() / "words.dbf");
  std::ofstream(hl.dir() / "words.dbf" / "keep") << "keep";
  HlRunner::Result r = hl.run("\n\n");  // then the input ends and the error screen quits

  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("words.dbf"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Called from "), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("words.dbf"), std::string::npos) << r.out;
  EXPECT_FALSE(hl.exists("t.txt"));
}

}  // namespace
}  // namespace hl::testing
