// A Host for the subcommands that run without screens (`hl import`, `hl terms`, ...):
// an error is one line on the error stream, and ends the command. A signal noted by the
// handlers (platform/base/signal_flags.h) ends it at the next poll, as it ends a run.
//
// Main thread only, like every Host.
#pragma once

#include <ostream>
#include <string>

#include "platform/base/host.h"

namespace hl {

class BatchHost : public Host {
 public:
  /// `command` starts each message, e.g. "hl import".
  BatchHost(std::string command, std::ostream& err) : command_(std::move(command)), err_(err) {}

  /// Writes "hl import: Create error: text.txt: Permission denied" and throws RunQuit.
  ErrorChoice raise(const RunError& error) override;
  /// Throws RunSignalled after SIGTERM, SIGHUP or SIGPIPE, RunCancelled after SIGINT;
  /// neither flag is taken, so every later poll ends the command too.
  void poll_cancel() override;

 private:
  std::string command_;
  std::ostream& err_;
};

/// Throws RunSignalled after SIGTERM, SIGHUP or SIGPIPE, RunCancelled after SIGINT (the
/// flags of signal_flags.h, left set). Any thread may call it.
void end_if_signalled();

/// The one-line text of an error: its description, the file or field, the system's text.
std::string error_line(const RunError& error);

}  // namespace hl
