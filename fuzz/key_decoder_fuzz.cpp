// The key decoder on arbitrary bytes: it ends when they end, having taken each byte once,
// and never yields more keys than bytes.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/console/key_decoder.h"

namespace {

class Bytes : public hl::ByteSource {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  std::optional<unsigned char> first_byte() override { return next(); }
  std::optional<unsigned char> following_byte() override { return next(); }
  size_t taken() const { return at_; }

 private:
  std::optional<unsigned char> next() {
    if (at_ >= size_) return std::nullopt;
    return data_[at_++];
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  hl::KeyDecoder decoder;
  size_t keys = 0;
  while (decoder.next_key(bytes)) {
    if (++keys > size) __builtin_trap();
  }
  if (bytes.taken() != size || decoder.has_pending()) __builtin_trap();
  return 0;
}
