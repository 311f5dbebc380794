// The summary screen of a similarity pass: the mean cosines and the bounds of Pearson's r.
#pragma once

#include "platform/console/console.h"
#include "similarity/similarity_pass.h"

namespace hl {

/// Draws the four numbers of `result` on a cleared screen and waits for a key.
void show_summary(Console& console, const PassResult& result);

}  // namespace hl
