/*
 * Pins the exact text of the error lines and the exception that a poll throws for each noted
 * signal. The signal flags belong to the whole process, so the poll test clears them before each
 * case and again at its end; a flag left set would reach the next case.
 */
#include "platform/base/batch_host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <vector>

#include "platform/base/signal_flags.h"

namespace hl {
namespace {

TEST(BatchHost, WritesOneLineAndEndsTheCommand) {
  std::ostringstream err;
  BatchHost host("hl import", err);
  EXPECT_THROW(host.raise(create_error("text.txt", EACCES)), RunQuit);
  EXPECT_EQ(err.str(), "hl import: Create error: text.txt: Permission denied\n");
  // The errno is 0 here, so the suffix comes from the in_use mark alone.
  EXPECT_EQ(error_line(in_use(open_error("words.dbf", 0))), "Open error: words.dbf: in use by another run");
  EXPECT_EQ(error_line(data_width_error("COSINE")), "Data width error: COSINE");
}

// A signal ends the command at every poll from then on; a terminate signal before the
// interrupt, as it ends the run.
TEST(BatchHost, PollEndsTheCommandOnceASignalIsNoted) {
  struct Case {
    std::vector<int> signals;
    int ended_by;  // 0: RunCancelled
  };
  const Case cases[] = {{{SIGINT}, 0},  {{SIGTERM}, SIGTERM}, {{SIGHUP}, SIGHUP},
                        {{SIGPIPE}, SIGPIPE}, {{SIGINT, SIGTERM}, SIGTERM}};
  std::ostringstream err;
  BatchHost host("hl terms", err);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signals.back());
    clear_signal_flags();
    EXPECT_NO_THROW(host.poll_cancel());
    for (int sig : c.signals) note_signal(sig);
    // Polls twice because a poll reads the flags without taking them; the second must throw as the
    // first did.
    for (int poll = 0; poll < 2; ++poll) {
      if (c.ended_by == 0) {
        EXPECT_THROW(host.poll_cancel(), RunCancelled);
        continue;
      }
      try {
        host.poll_cancel();
        ADD_FAILURE() << "the poll went on";
      } catch (const RunSignalled& s) {
        EXPECT_EQ(s.signal_number, c.ended_by);
      }
    }
  }
  clear_signal_flags();
  // Ending by a signal writes nothing; the message is left to whoever catches the exception.
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace hl
