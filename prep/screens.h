// The driver's own screens: the introduction, the file-name prompt and the working banner.
#pragma once

#include <string>

#include "platform/console/console.h"

namespace hl {

/// Clears the screen, writes the introduction at rows 1 to 19 and waits for a key
/// (the wait prompt stands at row 20).
void show_introduction(Console& console);

/// Clears the screen, writes the two warnings and asks for the word file at row 7
/// (typing starts at column 55). Returns the typed text as it is, possibly empty;
/// the screen is cleared again afterwards.
std::string ask_word_file(Console& console);

/// The working banner at rows 6 to 11; the cursor is left at row 15, column 0.
void show_banner(Console& console);

}  // namespace hl
