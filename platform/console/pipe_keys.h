// Keys from a pipe or a file (standard input when it is not a terminal).
//
// The bytes are decoded as in a terminal (platform/console/key_decoder.h), but without timing:
// an ESC is a lone Esc when the byte after it starts no sequence, or when the input ends.
// The cancel key counts only where it is read (byte 3 or ESC c); poll_cancel sees
// Ctrl-C from a controlling terminal through SIGINT.
#pragma once

#include "platform/console/fd_bytes.h"
#include "platform/console/key_decoder.h"
#include "platform/console/keys.h"

namespace hl {

class PipeKeys : public KeySource {
 public:
  explicit PipeKeys(int fd) : bytes_(fd, -1) {}
  std::optional<Key> read_key() override;
  bool cancel_pending() override { return false; }

 private:
  FdBytes bytes_;
  KeyDecoder decoder_;
};

}  // namespace hl
