// A Display for tests: keeps a copy of the screen each time the console waits for a key.
#pragma once

#include <vector>

#include "platform/console/screen.h"

namespace hl {

class TestDisplay : public Display {
 public:
  std::vector<Screen> waits;

  void refresh(const Screen&) override {}
  void awaiting_key(const Screen& screen) override { waits.push_back(screen); }
};

}  // namespace hl
