// The NTX reader on arbitrary bytes, and on the index we write for keys taken from them:
// the first must end without reading outside the file, the second must give back every
// key in the order ntx_key_order() gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/formats/ntx.h"
#include "platform/formats/ntx_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (std::optional<hl::NtxIndex> index = hl::read_ntx(bytes)) {
    for (const hl::NtxEntry& e : index->entries)
      if (e.key.size() != index->key_size) __builtin_trap();
  }
  if (size == 0) return 0;
  // Keys of 1 to 16 bytes from the rest of the input, cut to whole keys; each byte of the
  // input repeated to stand for many keys, so that deep trees are reached.
  const size_t key_size = 1 + data[0] % 16;
  std::string keys;
  for (size_t i = 1; i < size && keys.size() < 4000; ++i)
    keys.append(size_t(data[i] % 8 + 1) * key_size, char(data[(i * 31) % size]));
  keys.resize(keys.size() / key_size * key_size);
  const std::vector<int64_t> order = hl::ntx_key_order(keys, key_size);
  const std::optional<hl::NtxIndex> back = hl::read_ntx(hl::ntx_file(keys, key_size, order, "k"));
  if (!back || back->entries.size() != order.size()) __builtin_trap();
  for (size_t i = 0; i < order.size(); ++i) {
    const hl::NtxEntry& e = back->entries[i];
    if (e.recno != uint32_t(order[i]) ||
        e.key != std::string_view(keys).substr(size_t(order[i] - 1) * key_size, key_size))
      __builtin_trap();
  }
  return 0;
}
