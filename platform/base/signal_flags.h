// The signals that end work, as flags: the console's handlers (platform/console/signals.h)
// set them, and every Host reads them when it polls, the console and the BatchHost alike.
#pragma once

namespace hl {

/// True when SIGINT arrived and was not taken yet.
bool interrupt_pending();
/// Returns interrupt_pending() and clears it.
bool take_interrupt();
/// SIGTERM, SIGHUP or SIGPIPE when one arrived, else 0. Stays set: every later check sees it.
int terminate_signal();

/// Async-signal-safe, for a handler: SIGINT sets the interrupt, any other signal the
/// terminate signal.
void note_signal(int sig);
/// Clears both flags.
void clear_signal_flags();

}  // namespace hl
