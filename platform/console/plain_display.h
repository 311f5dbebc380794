// Shows the screen as plain text, for standard output that is not a terminal.
//
// Nothing is written while the program works. Each time it waits for a key, the current
// screen goes out as Screen::plain_text() (trailing blanks and trailing empty rows left
// out), followed by the separator line kSeparator and "\n". No escape sequences.
#pragma once

#include <ostream>

#include "platform/console/screen.h"

namespace hl {

class PlainDisplay : public Display {
 public:
  static constexpr const char* kSeparator = "======== waiting for a key ========";

  explicit PlainDisplay(std::ostream& out) : out_(out) {}
  void refresh(const Screen&) override {}
  void awaiting_key(const Screen& screen) override;

 private:
  std::ostream& out_;
};

}  // namespace hl
