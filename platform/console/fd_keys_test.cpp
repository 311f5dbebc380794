// The key sources on a real descriptor: a pipe stands in for standard input.
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/console/pipe_keys.h"
#include "platform/console/signals.h"
#include "platform/console/terminal_keys.h"

namespace hl {
namespace {

using Kind = Key::Kind;

// A pipe with `bytes` written into it; the write end is closed unless `keep_open`.
class Pipe {
 public:
  // Everything is written before anyone reads, so `bytes` has to fit into the pipe's own buffer or
  // the write would block.
  explicit Pipe(const std::string& bytes, bool keep_open = false) {
    EXPECT_EQ(::pipe(fds_), 0);
    EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    if (!keep_open) close_writer();
  }
  ~Pipe() {
    ::close(fds_[0]);
    close_writer();
  }
  int reader() const { return fds_[0]; }
  void close_writer() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    // The -1 keeps the destructor from closing the same number again after an early
    // close_writer().
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// Needs a closed write end: with it open, the read after the last key would block instead of
// ending the loop.
std::vector<Key> all_keys(KeySource& keys) {
  std::vector<Key> out;
  while (auto k = keys.read_key()) out.push_back(*k);
  return out;
}

TEST(PipeKeys, DecodesUntilEndOfInput) {
  Pipe pipe("\n\nn\x1b[Ax\x1b");
  PipeKeys keys(pipe.reader());
  std::vector<Key> expected = {Key::of(Kind::kEnter), Key::of(Kind::kEnter),
                               Key::character('n'), Key::of(Kind::kUp), Key::character('x'),
                               Key::of(Kind::kEsc)};
  EXPECT_EQ(all_keys(keys), expected);
  EXPECT_EQ(keys.read_key(), std::nullopt);  // stays ended
  EXPECT_FALSE(keys.cancel_pending());
}

TEST(PipeKeys, EscBeforePlainByteIsEscThenThatKey) {
  Pipe pipe("\x1by\x1b\r");
  PipeKeys keys(pipe.reader());
  // The byte after each Esc is put back and read as the next key. The last Enter still arrives
  // although the pipe is empty and closed by then, because a byte put back is handed out before
  // any wait.
  std::vector<Key> expected = {Key::of(Kind::kEsc), Key::character('y'), Key::of(Kind::kEsc),
                               Key::of(Kind::kEnter)};
  EXPECT_EQ(all_keys(keys), expected);
}

TEST(PipeKeys, LongInputCrossesBufferRefills) {
  std::string bytes(1000, 'a');
  bytes += "\x1b[6~";
  // The buffer holds 256 bytes, so the first read ends with the Esc byte at index 255 and "[5~"
  // comes with the second.
  bytes.insert(255, "\x1b[5~");  // a sequence across the first refill
  Pipe pipe(bytes);
  PipeKeys keys(pipe.reader());
  std::vector<Key> got = all_keys(keys);
  ASSERT_EQ(got.size(), 1002u);
  EXPECT_EQ(got[255], Key::of(Kind::kPgUp));
  EXPECT_EQ(got.back(), Key::of(Kind::kPgDn));
}

TEST(TerminalKeys, CancelPendingFindsAltCAmongTypedKeys) {
  // Alt+C arrives as Esc and "c". The literal is split because "c" and "d" would otherwise be read
  // as more digits of the hex escape.
  Pipe pipe("ab\x1b" "cd", /*keep_open=*/true);
  TerminalKeys keys(pipe.reader());
  EXPECT_TRUE(keys.cancel_pending());
}

TEST(TerminalKeys, CancelPendingKeepsOtherTypedKeys) {
  Pipe pipe("ab\x1b[A", /*keep_open=*/true);
  TerminalKeys keys(pipe.reader());
  // Looking for a cancel reads the typed keys ahead, so they must be kept, in order, for
  // read_key().
  EXPECT_FALSE(keys.cancel_pending());
  pipe.close_writer();
  std::vector<Key> expected = {Key::character('a'), Key::character('b'), Key::of(Kind::kUp)};
  EXPECT_EQ(all_keys(keys), expected);
}

TEST(TerminalKeys, LoneEscWhenNothingFollowsSoon) {
  Pipe pipe("\x1b", /*keep_open=*/true);
  TerminalKeys keys(pipe.reader());
  // The write end is open and silent, so only a time limit on the next byte can settle that this
  // is a lone Esc.
  EXPECT_EQ(keys.read_key(), Key::of(Kind::kEsc));
}

TEST(KeySources, SignalWakesBlockedReadAsCancel) {
  install_signal_handlers();
  Pipe pipe("", /*keep_open=*/true);  // nothing to read: the read would block
  PipeKeys keys(pipe.reader());
  // The signal is handled before raise() returns and leaves the wakeup descriptor readable, so the
  // read that follows returns at once and no second thread is needed.
  std::raise(SIGINT);
  EXPECT_EQ(keys.read_key(), Key::of(Kind::kCancel));
  // The read only looks at the flag, so it is still there to be taken.
  EXPECT_TRUE(take_interrupt());
  restore_default_signal_handlers();
}

TEST(KeySources, ResizeWakesBlockedReadAsNoKey) {
  install_signal_handlers();
  Pipe pipe("", /*keep_open=*/true);
  PipeKeys keys(pipe.reader());
  std::raise(SIGWINCH);
  // An interrupt is checked before a resize, so this result also depends on no interrupt being
  // left over from the test above.
  EXPECT_EQ(keys.read_key(), Key::of(Kind::kResize));
  EXPECT_TRUE(take_resize());
  EXPECT_FALSE(take_interrupt());
  restore_default_signal_handlers();
}

}  // namespace
}  // namespace hl
