// What the table store and the stages need from the console while they work.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/run_error.h"

namespace hl {

/// The error screen, the cancel key and the progress of long work, as seen by code that
/// does the work.
/// The console implements it; tests script it (platform/testing/test_host.h).
/// Threads: only the thread that runs the stages calls it. Work handed to other threads
/// (the row pipeline's encoding, the maps' clusters and layout) never raises, polls or
/// reports progress; it hands its results back to that thread, which does.
class Host {
 public:
  virtual ~Host() = default;
  /// Shows the error screen. Returns kRetry or kDefault (only when the error allows it);
  /// Quit writes its message and throws RunQuit.
  virtual ErrorChoice raise(const RunError& error) = 0;
  /// Called regularly while work runs; throws RunCancelled after the cancel key,
  /// RunSignalled after SIGTERM or SIGHUP.
  virtual void poll_cancel() = 0;
  /// Called from long loops: `done` of `total` units of `stage` are finished. Cheap to
  /// call once per row; what is shown of it, and when, is the console's affair.
  virtual void progress(std::string_view /*stage*/, int64_t /*done*/, int64_t /*total*/) {}
};

/// Shows an error whose only choice is Quit, such as a table past a limit of its format;
/// never returns.
[[noreturn]] inline void raise_quit_only(Host& host, const RunError& error) {
  host.raise(error);
  throw RunQuit{};  // a host that returned anyway still ends the run
}

}  // namespace hl
