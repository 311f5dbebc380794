/*
 * Feeds scripted byte bursts to KeyDecoder and compares the keys that come out, by kind and by
 * character. The gap between two bursts stands for a terminal's short wait running out, and a
 * single burst for a pipe. decode() drains one input through a fresh decoder, so no pending byte
 * passes from one case to the next, and expect_decodes() holds the result against the case's list.
 * The tests cover the table of byte sequences, the bounds on length, parameter count and value,
 * and input without any byte.
 */
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hl {
namespace {

using Kind = Key::Kind;

// Bytes in bursts, as a terminal delivers them: following_byte() finds nothing at the
// end of a burst (the short wait ran out), first_byte() goes on with the next burst.
// One burst is a pipe: nothing follows only at the end of the input.
class BurstBytes : public ByteSource {
 public:
  explicit BurstBytes(std::vector<std::string> bursts) : bursts_(std::move(bursts)) {}
  std::optional<unsigned char> first_byte() override {
    // Only here does the reader move to the next burst. Used-up and empty bursts are skipped, so
    // {"a", "", "b"} gives 'a' and then 'b', and the input ends only when no burst is left.
    while (burst_ < bursts_.size() && at_ == bursts_[burst_].size()) {
      ++burst_;
      at_ = 0;
    }
    return following_byte();
  }
  std::optional<unsigned char> following_byte() override {
    // Stays at the end of the burst: repeated calls keep returning nullopt until first_byte()
    // moves on.
    if (burst_ >= bursts_.size() || at_ == bursts_[burst_].size()) return std::nullopt;
    return static_cast<unsigned char>(bursts_[burst_][at_++]);
  }

 private:
  std::vector<std::string> bursts_;
  // at_ is the next byte within burst burst_. at_ equal to that burst's size is the pause after
  // it; burst_ equal to bursts_.size() is the end of the input.
  std::size_t burst_ = 0, at_ = 0;
};

std::vector<Key> decode(std::vector<std::string> bursts) {
  BurstBytes bytes(std::move(bursts));
  // One decoder serves the whole input, since a byte read after a lone ESC waits in it for the
  // next call: ESC x gives kEsc first and 'x' from the call after.
  KeyDecoder decoder;
  std::vector<Key> keys;
  while (auto k = decoder.next_key(bytes)) keys.push_back(*k);
  return keys;
}

Key ch(unsigned char c) { return Key::character(c); }
Key of(Kind k) { return Key::of(k); }

struct Case {
  // Printed with each failure, as all rows of a table run inside one test.
  const char* name;
  std::vector<std::string> bursts;
  std::vector<Key> keys;
};

void expect_decodes(const Case& c) {
  std::vector<Key> got = decode(c.bursts);
  // An ASSERT because the loop below indexes c.keys by positions in got, which could run past its
  // end if the sizes differed. It leaves only this function, so the caller goes on with the next
  // case.
  ASSERT_EQ(got.size(), c.keys.size()) << c.name;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, c.keys[i].kind) << c.name << " key " << i;
    // Keys made by Key::of have ch 0, so a kOther or kEnter that carried its byte along would fail
    // here.
    EXPECT_EQ(got[i].ch, c.keys[i].ch) << c.name << " key " << i;
  }
}

TEST(KeyDecoder, DecodesTableOfByteSequences) {
  // Two spellings matter. "\x1b" "c" is split because a hex escape takes in every hex digit that
  // follows, and c is one. The row with a zero byte gives its length, 2, because a plain literal
  // would end at that byte. A letter after a sequence, such as x after ESC [ 15 ~, shows that the
  // decoder consumed the sequence up to its final byte and no further.
  const Case cases[] = {
      {"printable", {"a Z~"}, {ch('a'), ch(' '), ch('Z'), ch('~')}},
      {"utf8 bytes one key each", {"\xc3\xa9"}, {ch(0xc3), ch(0xa9)}},
      {"byte 255", {"\xff"}, {ch(0xff)}},
      {"enter cr and lf", {"\r\n"}, {of(Kind::kEnter), of(Kind::kEnter)}},
      {"backspace 127 and 8", {"\x7f\x08"}, {of(Kind::kBackspace), of(Kind::kBackspace)}},
      {"tab", {"\t"}, {of(Kind::kTab)}},
      {"ctrl-w", {"\x17"}, {of(Kind::kCtrlW)}},
      {"ctrl-c", {"\x03"}, {of(Kind::kCancel)}},
      {"other control bytes", {std::string("\x01\x00", 2)}, {of(Kind::kOther), of(Kind::kOther)}},
      {"lone esc at end", {"\x1b"}, {of(Kind::kEsc)}},
      {"esc then timeout then letter", {"\x1b", "c"}, {of(Kind::kEsc), ch('c')}},
      {"esc then plain byte in a pipe", {"\x1bx"}, {of(Kind::kEsc), ch('x')}},
      {"esc esc", {"\x1b\x1b"}, {of(Kind::kEsc), of(Kind::kEsc)}},
      {"esc then enter", {"\x1b\r"}, {of(Kind::kEsc), of(Kind::kEnter)}},
      {"alt-c", {"\x1b" "c"}, {of(Kind::kCancel)}},
      {"alt-shift-c", {"\x1b" "C"}, {of(Kind::kCancel)}},
      {"csi arrows",
       {"\x1b[A\x1b[B\x1b[C\x1b[D"},
       {of(Kind::kUp), of(Kind::kDown), of(Kind::kRight), of(Kind::kLeft)}},
      {"ss3 arrows",
       {"\x1bOA\x1bOB\x1bOC\x1bOD"},
       {of(Kind::kUp), of(Kind::kDown), of(Kind::kRight), of(Kind::kLeft)}},
      {"modified arrow", {"\x1b[1;2D"}, {of(Kind::kLeft)}},
      {"page keys", {"\x1b[5~\x1b[6~"}, {of(Kind::kPgUp), of(Kind::kPgDn)}},
      {"shift-tab", {"\x1b[Z"}, {of(Kind::kShiftTab)}},
      {"ctrl-home xterm", {"\x1b[1;5H"}, {of(Kind::kCtrlHome)}},
      {"ctrl-home ss3", {"\x1bO5H"}, {of(Kind::kCtrlHome)}},
      {"ctrl-home tilde forms", {"\x1b[1;5~\x1b[7;5~"}, {of(Kind::kCtrlHome), of(Kind::kCtrlHome)}},
      {"ctrl-home rxvt", {"\x1b[7^"}, {of(Kind::kCtrlHome)}},
      {"plain home is other", {"\x1b[H\x1bOH\x1b[1~"}, {of(Kind::kOther), of(Kind::kOther), of(Kind::kOther)}},
      {"function keys consumed whole", {"\x1b[15~x\x1bOPy"}, {of(Kind::kOther), ch('x'), of(Kind::kOther), ch('y')}},
      {"delete key consumed whole", {"\x1b[3~a"}, {of(Kind::kOther), ch('a')}},
      {"mouse-like long sequence", {"\x1b[<0;12;5Mz"}, {of(Kind::kOther), ch('z')}},
      {"sequence cut by timeout", {"\x1b[1;", "a"}, {of(Kind::kOther), ch('a')}},
      {"sequence cut by end of pipe", {"\x1b[1"}, {of(Kind::kOther)}},
  };
  for (const Case& c : cases) expect_decodes(c);
}

// Sequences past the bounds (64 bytes, 16 parameters, values up to 9999) are one kOther
// each, consumed up to their final byte; within the bounds they decode as usual.
TEST(KeyDecoder, DropsSequencesPastTheBoundsAsOneUnknownKey) {
  const std::string esc = "\x1b[";
  std::string sixteen_parameters = esc, seventeen_parameters = esc;
  // The table adds "1A" to both strings, which supplies the last parameter: 15 + 1 = 16 is still
  // within the bound, 16 + 1 = 17 is past it.
  for (int i = 0; i < 15; ++i) sixteen_parameters += "1;";
  for (int i = 0; i < 16; ++i) seventeen_parameters += "1;";
  // Leading zeros test the length without changing the value: 63 zeros and '5' are 64 bytes and
  // still mean page up, one zero more gives kOther. The rows of 1 << 20 bytes show that even a
  // very long sequence yields one key, not one for each piece.
  const Case cases[] = {
      {"parameter overflowing an int", {esc + "99999999999~x"}, {of(Kind::kOther), ch('x')}},
      {"modifier overflowing an int", {esc + "1;99999999999Ay"}, {of(Kind::kOther), ch('y')}},
      {"ss3 modifier overflowing an int", {"\x1bO99999999999Hz"}, {of(Kind::kOther), ch('z')}},
      {"parameter at the bound", {esc + "9999A"}, {of(Kind::kUp)}},
      {"parameter past the bound", {esc + "10000A"}, {of(Kind::kOther)}},
      {"64 bytes of parameters", {esc + std::string(63, '0') + "5~"}, {of(Kind::kPgUp)}},
      {"65 bytes of parameters", {esc + std::string(64, '0') + "5~"}, {of(Kind::kOther)}},
      {"16 parameters", {sixteen_parameters + "1A"}, {of(Kind::kUp)}},
      {"17 parameters", {seventeen_parameters + "1A"}, {of(Kind::kOther)}},
      {"a megabyte of digits from a pipe",
       {esc + std::string(1 << 20, '9') + "~q"},
       {of(Kind::kOther), ch('q')}},
      {"endless parameters cut by end of pipe", {esc + std::string(1 << 20, ';')}, {of(Kind::kOther)}},
  };
  for (const Case& c : cases) expect_decodes(c);
}

// No burst at all and a single empty burst must both end the input at once, without a kOther or
// kEsc in place of the missing byte.
TEST(KeyDecoder, EndOfInputIsNoKey) {
  EXPECT_TRUE(decode({}).empty());
  EXPECT_TRUE(decode({""}).empty());
}

}  // namespace
}  // namespace hl
