// A Host for the subcommands that run without screens (`hl import`, `hl terms`, ...):
// an error is one line on the error stream, and ends the command.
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
  void poll_cancel() override {}

 private:
  std::string command_;
  std::ostream& err_;
};

/// The one-line text of an error: its description, the file or field, the system's text.
std::string error_line(const RunError& error);

}  // namespace hl
