/*
 * Puts a RunError into one line of text, and turns the noted signal flags into exceptions that
 * unwind the command.
 */
#include "platform/base/batch_host.h"

#include <cstring>

#include "platform/base/signal_flags.h"

namespace hl {

std::string error_line(const RunError& error) {
  std::string line = error.description;
  if (!error.operation.empty()) line += ": " + error.operation;
  // An error in use shows this text even when it also carries an errno.
  if (error.in_use) line += ": in use by another run";
  else if (error.os_errno != 0) line += std::string(": ") + std::strerror(error.os_errno);
  return line;
}

ErrorChoice BatchHost::raise(const RunError& error) {
  err_ << command_ << ": " << error_line(error) << '\n';
  err_.flush();
  throw RunQuit{};
}

void end_if_signalled() {
  // Tested before the interrupt, so SIGTERM wins when both are noted.
  if (const int sig = terminate_signal(); sig != 0) throw RunSignalled{sig};
  if (interrupt_pending()) throw RunCancelled{};
}

void BatchHost::poll_cancel() { end_if_signalled(); }

}  // namespace hl
