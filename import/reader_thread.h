// A reader run on a thread of its own: its records and reports of malformed records come
// back to the calling thread in batches, in the order found, so that parsing the next
// records overlaps cleaning and writing these. Only the batches are shared; the reader
// touches nothing else of the caller's (no host, no store, no stream).
#pragma once

#include <functional>

#include "import/record.h"

namespace hl::import {

/// Runs read(sinks) on a second thread and calls to.record and to.malformed on this one,
/// in the same order. An exception from `to` stops the reader and is rethrown here once
/// it has ended; so is one from the reader. At most a few batches are held at a time.
void read_on_thread(const std::function<void(const Sinks&)>& read, const Sinks& to);

}  // namespace hl::import
