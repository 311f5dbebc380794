// Buffered bytes from a file descriptor, and the blocking key read that the terminal and
// pipe key sources share.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "platform/console/key_decoder.h"

namespace hl {

class FdBytes : public ByteSource {
 public:
  /// `follow_ms`: how long following_byte() waits; -1 waits until a byte or the end.
  FdBytes(int fd, int follow_ms) : fd_(fd), follow_ms_(follow_ms) {}

  enum class Wait { kReady, kEnded, kTimedOut, kWoken };
  /// Waits up to `timeout_ms` (-1: without limit) for a byte to read. kWoken when a
  /// signal arrived first (see platform/console/signals.h); kEnded once the input has ended.
  Wait wait(int timeout_ms);
  bool buffered() const { return next_ < end_; }

  std::optional<unsigned char> first_byte() override;
  std::optional<unsigned char> following_byte() override;

 private:
  /// Reads what is available into the buffer; false at the end of the input.
  bool fill();

  int fd_;
  int follow_ms_;
  bool ended_ = false;
  std::array<unsigned char, 256> buffer_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

/// Waits for and decodes the next key of `bytes`; nullopt when the input has ended. A
/// signal that wakes the wait gives a cancel key, so that the console looks at the flags.
std::optional<Key> read_key_waiting(FdBytes& bytes, KeyDecoder& decoder);

}  // namespace hl
