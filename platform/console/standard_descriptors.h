// Descriptors 0, 1 and 2 as the run expects them.
#pragma once

namespace hl {

/// Opens /dev/null on each of standard input, output and error that is closed, so that
/// no file the run opens later takes its number (a closed input then reads as an empty
/// pipe). Called first in main, before anything opens a file.
void open_closed_standard_descriptors();

}  // namespace hl
