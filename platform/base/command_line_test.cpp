/*
 * Runs small argument lists through an OptionParser with one flag and one value option, and checks
 * targets, operands and exact error texts. The parse_count test covers the bounds and malformed
 * numbers.
 */
#include "platform/base/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hl {
namespace {

struct Parsed {
  bool ok;
  bool force = false;
  std::string output;
  std::vector<std::string> operands;
  bool help;
  std::string error;
};

// Builds a new parser for each call, so no state passes between argument lists, and copies help
// and error out before the parser is destroyed.
Parsed parse(std::vector<const char*> args) {
  OptionParser p("hl x");
  Parsed r{};
  p.flag("--force", &r.force);
  p.value("--output", &r.output);
  r.ok = p.parse(args, &r.operands);
  r.help = p.help();
  r.error = p.error();
  return r;
}

TEST(OptionParser, ReadsFlagsValuesAndOperands) {
  // Operands may stand between options, and after "--" even "--c" is one.
  Parsed r = parse({"a.txt", "--output", "dir", "--force", "b.txt", "--", "--c"});
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.force);
  EXPECT_EQ(r.output, "dir");
  EXPECT_EQ(r.operands, (std::vector<std::string>{"a.txt", "b.txt", "--c"}));
  EXPECT_FALSE(r.help);

  // Only the first '=' separates, so the value keeps the second.
  r = parse({"--output=x=y", "-", "-h"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output, "x=y");
  EXPECT_EQ(r.operands, (std::vector<std::string>{"-"}));  // "-" is an operand
  EXPECT_TRUE(r.help);
}

TEST(OptionParser, RejectsWhatItDoesNotKnow) {
  const struct {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--forc"}, "hl x: unknown option '--forc'"},
      {{"--output"}, "hl x: option '--output' needs a value"},
      // An empty value would stand for the default without a word (before, it did).
      {{"--output", ""}, "hl x: option '--output' needs a value"},
      {{"--output="}, "hl x: option '--output' needs a value"},
      {{"--force=1"}, "hl x: option '--force' takes no value"},
  };
  for (const auto& c : cases) {
    Parsed r = parse(c.args);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(ParseCount, AcceptsWholeNumbersInRangeOnly) {
  long long v = -1;
  EXPECT_TRUE(parse_count("300", 1, 1024, &v));
  EXPECT_EQ(v, 300);
  // In turn: empty, just below and just above the range, a trailing letter, a leading space that
  // from_chars does not skip, a negative number, and twenty digits that overflow long long.
  for (const char* bad : {"", "0", "1025", "3x", " 3", "-1", "99999999999999999999"}) {
    EXPECT_FALSE(parse_count(bad, 1, 1024, &v)) << bad;
  }
}

}  // namespace
}  // namespace hl
