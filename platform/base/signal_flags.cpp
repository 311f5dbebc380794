/*
 * Keeps two process-wide atomics that a signal handler sets and polling code reads.
 */
#include "platform/base/signal_flags.h"

#include <atomic>
#include <csignal>

namespace hl {

namespace {
std::atomic<bool> interrupted{false};
std::atomic<int> terminating{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "set from a signal handler");
}  // namespace

bool interrupt_pending() { return interrupted.load(); }
// Reads and clears in one step, so a SIGINT arriving in between is not lost.
bool take_interrupt() { return interrupted.exchange(false); }
int terminate_signal() { return terminating.load(); }

// A later terminating signal replaces an earlier one.
void note_signal(int sig) {
  if (sig == SIGINT) interrupted.store(true);
  else terminating.store(sig);
}

void clear_signal_flags() {
  interrupted.store(false);
  terminating.store(0);
}

}  // namespace hl
