/*
 * Reads keys through read_key_waiting(), with the byte source and decoder kept from call to call.
 */
#include "platform/console/pipe_keys.h"

namespace hl {

std::optional<Key> PipeKeys::read_key() {
  return read_key_waiting(bytes_, decoder_);
}

}  // namespace hl
