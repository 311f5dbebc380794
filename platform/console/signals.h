// The process signals the console reacts to.
//
// SIGINT (Ctrl-C in a terminal) plays the cancel key; SIGTERM and SIGHUP ask the run to
// end, and so does SIGPIPE (standard output went away), so that the terminal is restored
// before the signal takes its default effect. SIGXFSZ is ignored: a write past the
// file-size limit fails with EFBIG like any other write error. The handlers only set
// flags and wake a blocked key read through a self-pipe; the console turns the flags into
// RunCancelled and RunSignalled at its next key read or poll. SIGWINCH (the terminal
// changed its size) sets a flag of its own, on which the console draws its screen again;
// its handler restarts interrupted calls, so that only a key wait notices it.
#pragma once

#include "platform/base/signal_flags.h"  // interrupt_pending, take_interrupt, terminate_signal

namespace hl {

/// Installs the handlers for SIGINT, SIGTERM, SIGHUP, SIGPIPE and SIGWINCH, and ignores
/// SIGXFSZ.
void install_signal_handlers();
/// Puts back the default actions and clears the flags (before re-raising a signal).
void restore_default_signal_handlers();

/// True when SIGWINCH arrived and was not taken yet.
bool resize_pending();
/// Returns resize_pending() and clears it.
bool take_resize();

/// A descriptor that becomes readable when any of the signals arrives; -1 before
/// install_signal_handlers(). Key reads wait on it beside their input.
int signal_wakeup_fd();
/// Empties the wake-up descriptor after a wake-up was seen.
void drain_signal_wakeup();

}  // namespace hl
