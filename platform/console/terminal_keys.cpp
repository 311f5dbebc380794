/*
 * Serves keys that polling already decoded before reading new ones, so they come out in the order
 * they were typed.
 */
#include "platform/console/terminal_keys.h"

namespace hl {

namespace {
constexpr auto kLookInterval = std::chrono::milliseconds(20);
}

std::optional<Key> TerminalKeys::read_key() {
  if (!typed_ahead_.empty()) {
    Key k = typed_ahead_.front();
    typed_ahead_.pop_front();
    return k;
  }
  return read_key_waiting(bytes_, decoder_);
}

bool TerminalKeys::cancel_pending() {
  auto now = std::chrono::steady_clock::now();
  if (now < next_look_) return false;
  next_look_ = now + kLookInterval;
  while (decoder_.has_pending() || bytes_.wait(0) == FdBytes::Wait::kReady) {
    std::optional<Key> k = decoder_.next_key(bytes_);
    if (!k) break;
    if (k->kind == Key::Kind::kCancel) {
      // Keys typed before the cancel key are dropped with it, so a later read_key() does not
      // return them.
      typed_ahead_.clear();
      return true;
    }
    typed_ahead_.push_back(*k);
  }
  return false;
}

}  // namespace hl
