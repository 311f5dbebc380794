// The host of one reading of an input of hl terms, on the thread that reads: the first
// error ends the reading with its message, and so does a signal (SIGINT, SIGTERM, ...),
// looked at before every block, so that an input without end stops when asked to.
#pragma once

#include <cstring>
#include <string>

#include "platform/base/host.h"
#include "platform/base/run_error.h"
#include "platform/base/signal_flags.h"

namespace hl {

class ReadingHost : public Host {
 public:
  std::string error;

  ErrorChoice raise(const RunError& e) override {
    error = "cannot read " + e.operation + ": " + std::strerror(e.os_errno);
    throw RunQuit{};
  }
  void poll_cancel() override {
    if (interrupt_pending() || terminate_signal() != 0) {
      error = "stopped by a signal";
      throw RunQuit{};
    }
  }
};

}  // namespace hl
