// The outcome of a call of the file access, and the one loop by which a failed call is
// shown to the user and repeated.
#pragma once

#include <cerrno>

#include "platform/base/host.h"

namespace hl {

/// Ok, or the errno of the call that failed and the call's name (for traces and tests).
struct IoStatus {
  int code = 0;
  const char* call = "";

  bool ok() const { return code == 0; }
  static IoStatus success() { return {}; }
  /// The failure of `call`, with errno as it stands (a failure without one is EIO).
  static IoStatus failed(const char* call) { return {errno != 0 ? errno : EIO, call}; }
  static IoStatus failed(const char* call, int code) { return {code, call}; }
};

/// Runs `attempt` (returning IoStatus) until it succeeds. An interrupted call looks at the
/// cancel key and the signals, which may end the run, and runs again; any other failure
/// shows `error_for(status)` on the error screen, whose Retry runs it again. True once it
/// succeeded; false when the user chose Default. Quit throws.
template <typename Attempt, typename ErrorFor>
bool retry_io(Host& host, Attempt&& attempt, ErrorFor&& error_for) {
  for (;;) {
    const IoStatus status = attempt();
    if (status.ok()) return true;
    if (status.code == EINTR) {
      host.poll_cancel();
      continue;
    }
    if (host.raise(error_for(status)) == ErrorChoice::kDefault) return false;
  }
}

}  // namespace hl
