/*
 * Raises real signals in the test process and checks how the console answers at its polls and key
 * reads. SIGINT acts once as the cancel key, the ending signals are reported at each check, and
 * SIGWINCH leads to a redraw. The handlers and their flags belong to the whole process, so each
 * test installs them first and restores the defaults at its end.
 */
#include "platform/console/signals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <sstream>

#include "platform/console/console.h"
#include "platform/console/pipe_keys.h"
#include "platform/testing/scripted_keys.h"

namespace hl {
namespace {

struct SignalFixture : ::testing::Test {
  SignalFixture() { install_signal_handlers(); }
  // Also clears the flags; otherwise a signal left over from one test would show up in the next.
  ~SignalFixture() override { restore_default_signal_handlers(); }
  ScriptedKeys keys;
  NullDisplay display;
  std::ostringstream errors;
  // Declared last because it is built from the three members above, which must exist first.
  Console console{keys, display, errors};
};

TEST_F(SignalFixture, InterruptIsTheCancelKeyWhileWorking) {
  // raise() returns only after the handler has run, so the flag is set before the poll.
  std::raise(SIGINT);
  EXPECT_THROW(console.poll_cancel(), RunCancelled);
  // rfind() from position 0 can match only at the very start, so the message must open the error
  // text.
  EXPECT_EQ(errors.str().rfind("\r\nCancelled at: ", 0), 0u);
  EXPECT_NO_THROW(console.poll_cancel());  // taken once
}

TEST_F(SignalFixture, InterruptCancelsAtKeyRead) {
  // A key is ready as well, yet the interrupt must win over it.
  keys.type("x");
  std::raise(SIGINT);
  EXPECT_THROW(console.wait_prompt(), RunCancelled);
}

TEST_F(SignalFixture, TerminateSignalsEndTheRunAtEveryCheck) {
  for (int sig : {SIGTERM, SIGHUP, SIGPIPE}) {
    // The flag of the previous signal stays set until this clears it, so each round starts without
    // one.
    restore_default_signal_handlers();
    install_signal_handlers();
    std::raise(sig);
    try {
      console.poll_cancel();
      ADD_FAILURE() << "no RunSignalled for " << sig;
    } catch (const RunSignalled& s) {
      EXPECT_EQ(s.signal_number, sig);
    }
    EXPECT_THROW(console.line_input("?"), RunSignalled);  // stays set
    EXPECT_EQ(errors.str(), "");
  }
}

// Counts the redraws a resize asks for.
struct RedrawCount : Display {
  int redraws = 0;
  void refresh(const Screen&) override {}
  void awaiting_key(const Screen&) override {}
  void redraw() override { ++redraws; }
};

TEST(ResizeSignal, DrawsTheScreenAgainAtKeyWaitsAndWhileWorking) {
  install_signal_handlers();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  PipeKeys keys(fds[0]);
  RedrawCount display;
  std::ostringstream errors;
  Console console(keys, display, errors);
  // At a key wait: the screen is drawn again and the wait goes on to the key typed.
  std::raise(SIGWINCH);
  // The byte is in the pipe before the wait begins, so wait_prompt() can finish instead of
  // blocking the test.
  ASSERT_EQ(::write(fds[1], "x", 1), 1);
  console.wait_prompt();
  EXPECT_EQ(display.redraws, 1);
  // The prompt takes 28 bytes and the echoed key is the 29th.
  EXPECT_EQ(console.screen().row_text(1).substr(0, 29), "Press any key to continue...x");
  // While working: at the next poll, once.
  std::raise(SIGWINCH);
  console.poll_cancel();
  console.poll_cancel();
  // One more than before, although there were two polls: the first one used up the resize.
  EXPECT_EQ(display.redraws, 2);
  EXPECT_EQ(errors.str(), "");
  // There is no fixture here to put the default actions back.
  restore_default_signal_handlers();
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace hl
