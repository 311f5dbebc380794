/*
 * Checks how run_command reports the end of a command, using fake commands that return, throw or
 * are hit by a signal. Both tests go through end_of, which captures the error stream, and compare
 * status, signal number and, in the first, the exact message.
 */
#include "app/commands.h"

#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <sstream>
#include <stdexcept>

#include "platform/base/batch_host.h"
#include "platform/console/signals.h"
#include "platform/store/output_file.h"
#include "platform/testing/test_dir.h"

namespace hl {
namespace {

using Arguments = std::span<const char* const>;

// Takes a plain function pointer, as Command does, so the lambdas passed in cannot capture
// anything. Normal output is dropped.
CommandEnd end_of(int (*run)(Arguments, const CommandContext&), std::ostringstream& err) {
  std::ostringstream out;
  const Command command{"fake", "", run};
  return run_command(command, {}, CommandContext{".", out, err});
}

// Whatever a command throws ends it with a status and one line naming the command.
TEST(Commands, EveryEndIsAStatusAndAMessage) {
  struct Case {
    const char* name;
    int (*run)(Arguments, const CommandContext&);
    int status;
    int signal_number;
    const char* message;
  };
  // A returned status, here 3, passes through without a message. The thrown 7 is no std::exception
  // and reaches the catch-all handler, while the length error shows that what() is printed word
  // for word.
  const Case cases[] = {
      {"status", [](Arguments, const CommandContext&) { return 3; }, 3, 0, ""},
      {"quit", [](Arguments, const CommandContext&) -> int { throw RunQuit{}; }, 1, 0, ""},
      {"SIGINT", [](Arguments, const CommandContext&) -> int { throw RunCancelled{}; }, 130, 0,
       "hl fake: interrupted\n"},
      {"SIGTERM", [](Arguments, const CommandContext&) -> int { throw RunSignalled{SIGTERM}; }, 143,
       SIGTERM, "hl fake: ended by signal 15 (Terminated)\n"},
      {"out of memory", [](Arguments, const CommandContext&) -> int { throw std::bad_alloc{}; }, 1, 0,
       "hl fake: out of memory\n"},
      {"length error", [](Arguments, const CommandContext&) -> int { throw std::length_error("vector::_M_default_append"); },
       1, 0, "hl fake: vector::_M_default_append\n"},
      {"not an exception", [](Arguments, const CommandContext&) -> int { throw 7; }, 1, 0,
       "hl fake: unexpected error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream err;
    const CommandEnd end = end_of(c.run, err);
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.signal_number, c.signal_number);
    EXPECT_EQ(err.str(), c.message);
  }
}

// SIGTERM while a command writes through a BatchHost: its next poll ends it with 143, and
// the file it was replacing stays as it was, with no scratch file beside it.
TEST(Commands, TerminateSignalEndsABatchCommandAndReplacesNoOutput) {
  // Static, so that the lambda below can name it without a capture and still convert to a function
  // pointer.
  static testing::TestDir dir;
  dir.write("words.txt", "old\n");
  // Without the handlers the raise below would take its default action and kill the test program.
  install_signal_handlers();
  std::ostringstream err;
  const CommandEnd end = end_of(
      [](Arguments, const CommandContext& context) {
        BatchHost host("hl fake", context.err);
        OutputFile words(default_store_env(), host, dir.path(), "words.txt");
        words.write("new\n");
        std::raise(SIGTERM);
        // The handler has only noted the signal; this call throws, and unwinding destroys the
        // OutputFile before its commit.
        host.poll_cancel();
        // Reached only if the poll does not throw; the status would then be 0 and the checks below
        // would fail.
        words.commit();
        return 0;
      },
      err);
  restore_default_signal_handlers();
  EXPECT_EQ(end.status, 143);
  EXPECT_EQ(end.signal_number, SIGTERM);
  EXPECT_EQ(dir.read("words.txt"), "old\n");
  // Counts every entry in the directory, so a leftover scratch file would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace hl
