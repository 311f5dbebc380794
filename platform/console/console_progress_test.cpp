// The console's pacing of the progress line: after a second of work, at most ten times a
// second, and taken away before every key wait.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/testing/scripted_keys.h"

namespace hl {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Records what the console asks of its display, in order.
struct RecordingDisplay : Display {
  Strings calls;
  void refresh(const Screen&) override {}
  void awaiting_key(const Screen&) override { calls.push_back("wait"); }
  void show_progress(std::string_view line) override { calls.push_back(std::string(line)); }
  void clear_progress() override { calls.push_back("clear"); }
};

// A console on a clock that the test moves by hand.
struct Fixture {
  explicit Fixture(ScriptedKeys k = {})
      : keys(std::move(k)), console(keys, display, errors, false, [this] { return now; }) {}
  Console::Clock::time_point now{};
  ScriptedKeys keys;
  RecordingDisplay display;
  std::ostringstream errors;
  Console console;
};

TEST(ConsoleProgress, ShownOnlyAfterASecondOfWorkThenAtMostTenTimesASecond) {
  Fixture f;
  // Rows of work at the clock times given (milliseconds since the console began).
  for (auto [ms, done] : {std::pair{0, 1}, {500, 2}, {999, 3}, {1000, 4}, {1050, 5},
                          {1099, 6}, {1100, 7}, {1250, 8}, {1260, 9}}) {
    f.now = Console::Clock::time_point(std::chrono::milliseconds(ms));
    f.console.progress("Counting", done, 10);
  }
  EXPECT_EQ(f.display.calls, (Strings{"Counting: 4 of 10 (40%)", "Counting: 7 of 10 (70%)",
                                      "Counting: 8 of 10 (80%)"}));
}

TEST(ConsoleProgress, TakenAwayBeforeEveryKeyWaitAndTheSecondCountsAnewAfterIt) {
  Fixture f(ScriptedKeys().type("ab"));
  f.now += 2s;
  f.console.progress("Importing", 1, 2);
  f.console.wait_prompt();  // key "a"
  f.console.progress("Importing", 2, 2);  // no second of work since the key
  f.now += 1s;
  f.console.progress("Similarity", 1, 4);
  f.console.wait_prompt();  // key "b"
  f.console.wait_prompt();  // end of input: nothing to take away
  EXPECT_EQ(f.display.calls, (Strings{"Importing: 1 of 2 (50%)", "clear", "wait",
                                      "Similarity: 1 of 4 (25%)", "clear", "wait", "wait"}));
}

TEST(ConsoleProgress, TakenAwayBeforeTheErrorScreenWaits) {
  Fixture f(ScriptedKeys().type("r"));
  f.now += 2s;
  f.console.progress("Counting", 1, 2);
  EXPECT_EQ(f.console.raise(read_error("title.dbf", 5)), ErrorChoice::kRetry);
  ASSERT_GE(f.display.calls.size(), 3u);
  EXPECT_EQ(f.display.calls[1], "clear");
  EXPECT_EQ(f.display.calls[2], "wait");
}

TEST(ConsoleProgress, NothingToCountShowsNothing) {
  Fixture f;
  f.now += 2s;
  f.console.progress("Counting", 0, 0);
  EXPECT_TRUE(f.display.calls.empty());
}

}  // namespace
}  // namespace hl
