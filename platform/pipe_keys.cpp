#include "platform/pipe_keys.h"

#include "platform/signals.h"

namespace hl {

std::optional<Key> PipeKeys::read_key() {
  while (!decoder_.has_pending()) {
    FdBytes::Wait w = bytes_.wait(-1);
    if (w == FdBytes::Wait::kReady) break;
    if (w == FdBytes::Wait::kEnded) return std::nullopt;
    // Woken by a signal: hand the console a cancel key so that it looks at the flags.
    if (interrupt_pending() || terminate_signal()) return Key::of(Key::Kind::kCancel);
  }
  return decoder_.next_key(bytes_);
}

}  // namespace hl
