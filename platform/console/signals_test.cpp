#include "platform/console/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "platform/console/console.h"
#include "platform/testing/scripted_keys.h"

namespace hl {
namespace {

struct SignalFixture : ::testing::Test {
  SignalFixture() { install_signal_handlers(); }
  ~SignalFixture() override { restore_default_signal_handlers(); }
  ScriptedKeys keys;
  NullDisplay display;
  std::ostringstream errors;
  Console console{keys, display, errors};
};

TEST_F(SignalFixture, InterruptIsTheCancelKeyWhileWorking) {
  std::raise(SIGINT);
  EXPECT_THROW(console.poll_cancel(), RunCancelled);
  EXPECT_EQ(errors.str().rfind("\r\nCancelled at: ", 0), 0u);
  EXPECT_NO_THROW(console.poll_cancel());  // taken once
}

TEST_F(SignalFixture, InterruptCancelsAtKeyRead) {
  keys.type("x");
  std::raise(SIGINT);
  EXPECT_THROW(console.wait_prompt(), RunCancelled);
}

TEST_F(SignalFixture, TerminateSignalsEndTheRunAtEveryCheck) {
  for (int sig : {SIGTERM, SIGHUP, SIGPIPE}) {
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

}  // namespace
}  // namespace hl
