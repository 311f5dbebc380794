// The prompt screen that offers the observed/expected routine.
#pragma once

#include "platform/console/console.h"

namespace hl {

/// Draws the prompt on a cleared screen and reads its one-character answer, which starts
/// as "n". True when the routine is to run: any answer but "n" and "N".
bool ask_for_obsexp_routine(Console& console);

}  // namespace hl
