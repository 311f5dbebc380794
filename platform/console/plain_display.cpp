/*
 * Prints the screen and the separator at each key wait, then flushes so a reader sees them before
 * the program blocks.
 */
#include "platform/console/plain_display.h"

namespace hl {

void PlainDisplay::awaiting_key(const Screen& screen) {
  out_ << screen.plain_text() << kSeparator << '\n';
  out_.flush();
}

}  // namespace hl
