#include "platform/console/key_decoder.h"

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

// Bounds on what a control sequence may hold. Real keys need two parameters of a few
// digits in a handful of bytes; anything beyond is not a key this program knows, and the
// bounds keep the parsing in fixed memory and every value far from overflowing.
constexpr int kMaxParameters = 16;
constexpr int kMaxParameterValue = 9999;
constexpr int kMaxSequenceLength = 64;

// The numeric parameters of a control sequence, read one byte at a time: "1;5" gives
// 1 and 5. Parameters left out read 0. `bounded` turns false when the sequence passed
// any of the bounds above.
class Parameters {
 public:
  void add(unsigned char c) {
    if (++length_ > kMaxSequenceLength) bounded_ = false;
    if (!bounded_) return;
    if (c >= '0' && c <= '9') {
      int& value = values_[count_ - 1];
      value = value * 10 + (c - '0');
      if (value > kMaxParameterValue) bounded_ = false;
    } else if (c == ';') {
      if (count_ == kMaxParameters) bounded_ = false;
      else values_[count_++] = 0;
    }
  }
  bool bounded() const { return bounded_; }
  int first() const { return values_[0]; }
  int modifier() const { return count_ > 1 ? values_[1] : 0; }

 private:
  int values_[kMaxParameters] = {};
  int count_ = 1;
  int length_ = 0;
  bool bounded_ = true;
};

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
// A sequence past the bounds is consumed up to its final byte and is kOther.
Key KeyDecoder::control_sequence(ByteSource& bytes) {
  Parameters params;
  std::optional<unsigned char> c;
  while ((c = bytes.following_byte()) && *c >= 0x20 && *c <= 0x3F) params.add(*c);
  if (!c || !params.bounded()) return Key::of(Kind::kOther);
  const int first = params.first();
  const int modifier = params.modifier();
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

// ESC O, optional digits (a modifier), one final byte; bounded as a control sequence.
Key KeyDecoder::single_shift(ByteSource& bytes) {
  Parameters params;
  std::optional<unsigned char> c;
  while ((c = bytes.following_byte()) && *c >= '0' && *c <= '9') params.add(*c);
  if (!c || !params.bounded()) return Key::of(Kind::kOther);
  const int modifier = params.first();
  if (auto a = arrow(*c)) return Key::of(*a);
  if (*c == 'H' && modifier == kCtrlModifier) return Key::of(Kind::kCtrlHome);
  return Key::of(Kind::kOther);
}

}  // namespace hl
