// Little-endian integers in byte strings: every multi-byte number of the dBASE and NTX
// formats is stored this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hl {

inline void put_u16(std::string& out, size_t at, uint32_t v) {
  out[at] = char(v & 0xFF);
  out[at + 1] = char((v >> 8) & 0xFF);
}
inline void put_u32(std::string& out, size_t at, uint32_t v) {
  put_u16(out, at, v & 0xFFFF);
  put_u16(out, at + 2, v >> 16);
}
inline uint32_t get_u8(std::string_view in, size_t at) {
  return static_cast<unsigned char>(in[at]);
}
inline uint32_t get_u16(std::string_view in, size_t at) {
  return get_u8(in, at) | get_u8(in, at + 1) << 8;
}
inline uint32_t get_u32(std::string_view in, size_t at) {
  return get_u16(in, at) | get_u16(in, at + 2) << 16;
}

}  // namespace hl
