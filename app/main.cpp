// hl: co-word analysis of short texts. Runs in the current directory.
#include <filesystem>
#include <iostream>

#include "app/run.h"
#include "platform/screen.h"

namespace {
class NoKeys : public hl::KeySource {
 public:
  std::optional<hl::Key> read_key() override { return std::nullopt; }
  bool cancel_pending() override { return false; }
};
}  // namespace

int main() {
  NoKeys keys;
  hl::NullDisplay display;
  hl::Console console(keys, display, std::cerr);
  return hl::run_hl(std::filesystem::current_path(), console);
}
