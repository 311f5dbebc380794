/*
 * Checks how the command line is answered by capturing both output streams in memory and comparing
 * them whole with the status. The expected help comes from usage_text() itself, so these
 * comparisons hold whatever commands are listed. The last test looks at the wording and line width
 * of that text instead.
 */
#include "app/arguments.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace hl {
namespace {

struct Answer {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// The vector converts to the span that answer_arguments takes and outlives the call, so the span
// stays valid throughout.
Answer answer(std::vector<const char*> arguments) {
  std::ostringstream out, err;
  std::optional<int> status = answer_arguments(arguments, out, err);
  return {status, out.str(), err.str()};
}

TEST(Arguments, NoArgumentLetsTheRunGoOnAndWritesNothing) {
  Answer a = answer({});
  // An empty status differs from status 0, which would end the program instead of starting the
  // run.
  EXPECT_FALSE(a.status.has_value());
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(a.err, "");
}

TEST(Arguments, HelpAndVersionAnswerOnStandardOutputWithZero) {
  struct Case {
    std::vector<const char*> arguments;
    std::string out;
  };
  const Case cases[] = {
      {{"--help"}, usage_text()},
      {{"-h"}, usage_text()},
      {{"--version"}, "hl " HL_VERSION "\n"},
  };
  for (const Case& c : cases) {
    Answer a = answer(c.arguments);
    EXPECT_EQ(a.status, 0) << c.arguments[0];
    EXPECT_EQ(a.out, c.out) << c.arguments[0];
    EXPECT_EQ(a.err, "") << c.arguments[0];
  }
}

TEST(Arguments, AnythingElseIsOneErrorLineAndTheUsageOnErrorOutputWithTwo) {
  struct Case {
    std::vector<const char*> arguments;
    std::string first_line;
  };
  // The empty string counts as an argument and is an error, unlike an empty list. The two-argument
  // rows fix which one is blamed: the second after a known option, otherwise the first.
  const Case cases[] = {
      {{"--hlep"}, "hl: unknown argument '--hlep'"},
      {{"words.txt"}, "hl: unknown argument 'words.txt'"},
      {{""}, "hl: unknown argument ''"},
      {{"-"}, "hl: unknown argument '-'"},
      {{"--help", "x"}, "hl: unexpected argument 'x'"},
      {{"--version", "--help"}, "hl: unexpected argument '--help'"},
      {{"x", "--help"}, "hl: unknown argument 'x'"},
  };
  for (const Case& c : cases) {
    Answer a = answer(c.arguments);
    EXPECT_EQ(a.status, kUsageStatus) << c.first_line;
    EXPECT_EQ(a.out, "") << c.first_line;
    EXPECT_EQ(a.err, c.first_line + "\n" + usage_text());
  }
}

TEST(Arguments, UsageNamesTheInputsTheKeysThePipeAndTheManual) {
  const std::string usage = usage_text();
  // The doubled backslashes look for a literal backslash and n, as the user would type them in a
  // shell.
  for (const char* part : {"words.txt", "text.txt", "matrix.dbf", "Alt-C", "Ctrl-C",
                           "printf '\\n\\n\\nn' | hl", "man hl"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // Every line fits an 80-column terminal.
  std::istringstream lines(usage);
  // getline drops the newline, so a line may hold 80 characters of its own. The command summaries
  // are measured too.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace hl
