// The texts and the look of the run-time error screen.
//
// The box, centred on the screen, drawn with ASCII characters so that every cell is one
// byte; the marked choice stands in brackets:
//
//   +------------------------------------------+
//   |                                          |
//   |  Error DBF/1001  Open error: words.dbf   |
//   |  (DOS Error 2)                           |
//   |                                          |
//   |       [Quit]    Retry     Default        |
//   |                                          |
//   +------------------------------------------+
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/run_error.h"
#include "platform/console/screen.h"

namespace hl {

enum class ErrorAction { kQuit, kRetry, kDefault };

/// "Error ", component, "/", sub-code, two spaces, description, and ": " operation
/// where there is one.
std::string error_message(const RunError& error);
/// "(DOS Error n)", or empty when the error carries no operating-system code.
std::string dos_error_text(const RunError& error);
/// What the operating-system code means, as the system says it ("No space left on
/// device"), or that another run or slot holds the file; empty when there is no code.
std::string os_error_text(const RunError& error);
/// Quit, then Retry and Default where the error allows them.
std::vector<ErrorAction> error_choices(const RunError& error);
/// "Quit", "Retry" or "Default".
const char* choice_label(ErrorAction action);
/// Draws the box over `screen`, choice number `marked` marked; the cursor is left on it.
void draw_error_box(Screen& screen, const RunError& error, std::size_t marked);

}  // namespace hl
