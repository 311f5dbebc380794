// Keys from a terminal in raw mode (see platform/console/terminal_mode.h).
//
// A lone ESC is told from the start of a sequence by a short wait for the next byte.
// cancel_pending() decodes whatever has been typed ahead: keys other than the cancel key
// stay queued for read_key(). It looks at the input at most every few milliseconds,
// since work polls it often.
#pragma once

#include <chrono>
#include <deque>

#include "platform/console/fd_bytes.h"
#include "platform/console/key_decoder.h"
#include "platform/console/keys.h"

namespace hl {

class TerminalKeys : public KeySource {
 public:
  /// How long a byte after ESC may take to still belong to a sequence.
  static constexpr int kEscapeWaitMs = 50;

  explicit TerminalKeys(int fd) : bytes_(fd, kEscapeWaitMs) {}
  std::optional<Key> read_key() override;
  bool cancel_pending() override;

 private:
  FdBytes bytes_;
  KeyDecoder decoder_;
  std::deque<Key> typed_ahead_;
  std::chrono::steady_clock::time_point next_look_{};
};

}  // namespace hl
