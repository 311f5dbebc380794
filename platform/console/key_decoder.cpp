#include "platform/console/key_decoder.h"

#include <string>

namespace hl {

namespace {
using Kind = Key::Kind;

constexpr unsigned char kEscByte = 27;
constexpr unsigned char kCtrlC = 3;
constexpr unsigned char kCtrlWByte = 23;
constexpr unsigned char kDelete = 127;

Key plain_byte(unsigned char c) {
  switch (c) {
    case 13:
    case 10: return Key::of(Kind::kEnter);
    case kDelete:
    case 8: return Key::of(Kind::kBackspace);
    case 9: return Key::of(Kind::kTab);
    case kCtrlWByte: return Key::of(Kind::kCtrlW);
    case kCtrlC: return Key::of(Kind::kCancel);
    default: break;
  }
  if (c >= 32) return Key::character(c);
  return Key::of(Kind::kOther);
}

std::optional<Kind> arrow(unsigned char final) {
  switch (final) {
    case 'A': return Kind::kUp;
    case 'B': return Kind::kDown;
    case 'C': return Kind::kRight;
    case 'D': return Kind::kLeft;
    default: return std::nullopt;
  }
}

// Splits "1;5" into its first parameter and its modifier (0 where absent).
void parameters(const std::string& params, int& first, int& modifier) {
  first = modifier = 0;
  int* target = &first;
  for (char c : params) {
    if (c >= '0' && c <= '9') *target = *target * 10 + (c - '0');
    else if (c == ';' && target == &first) target = &modifier;
    else if (c == ';') break;
  }
}

constexpr int kCtrlModifier = 5;
}  // namespace

std::optional<unsigned char> KeyDecoder::next_byte(ByteSource& bytes) {
  if (pending_) {
    unsigned char c = *pending_;
    pending_.reset();
    return c;
  }
  return bytes.first_byte();
}

std::optional<Key> KeyDecoder::next_key(ByteSource& bytes) {
  std::optional<unsigned char> c = next_byte(bytes);
  if (!c) return std::nullopt;
  if (*c == kEscByte) return after_escape(bytes);
  return plain_byte(*c);
}

Key KeyDecoder::after_escape(ByteSource& bytes) {
  std::optional<unsigned char> c = bytes.following_byte();
  if (!c) return Key::of(Kind::kEsc);
  switch (*c) {
    case '[': return control_sequence(bytes);
    case 'O': return single_shift(bytes);
    case 'c':
    case 'C': return Key::of(Kind::kCancel);
    default:
      pending_ = *c;
      return Key::of(Kind::kEsc);
  }
}

// ESC [ parameters (0x30..0x3F), intermediates (0x20..0x2F), one final byte (0x40..0x7E).
Key KeyDecoder::control_sequence(ByteSource& bytes) {
  std::string params;
  std::optional<unsigned char> c;
  while ((c = bytes.following_byte()) && *c >= 0x20 && *c <= 0x3F) params += char(*c);
  if (!c) return Key::of(Kind::kOther);
  int first, modifier;
  parameters(params, first, modifier);
  if (auto a = arrow(*c)) return Key::of(*a);
  switch (*c) {
    case 'Z': return Key::of(Kind::kShiftTab);
    case 'H':
      return Key::of(modifier == kCtrlModifier ? Kind::kCtrlHome : Kind::kOther);
    case '~':
      if (modifier == 0 && first == 5) return Key::of(Kind::kPgUp);
      if (modifier == 0 && first == 6) return Key::of(Kind::kPgDn);
      if ((first == 1 || first == 7) && modifier == kCtrlModifier)
        return Key::of(Kind::kCtrlHome);
      return Key::of(Kind::kOther);
    case '^':
      return Key::of((first == 1 || first == 7) && modifier == 0 ? Kind::kCtrlHome
                                                                 : Kind::kOther);
    default: return Key::of(Kind::kOther);
  }
}

// ESC O, optional digits (a modifier), one final byte.
Key KeyDecoder::single_shift(ByteSource& bytes) {
  int modifier = 0;
  std::optional<unsigned char> c;
  while ((c = bytes.following_byte()) && *c >= '0' && *c <= '9')
    modifier = modifier * 10 + (*c - '0');
  if (!c) return Key::of(Kind::kOther);
  if (auto a = arrow(*c)) return Key::of(*a);
  if (*c == 'H' && modifier == kCtrlModifier) return Key::of(Kind::kCtrlHome);
  return Key::of(Kind::kOther);
}

}  // namespace hl
