/*
 * Supplies the key decoder with bytes from a descriptor and lets signals break a blocking wait.
 * The byte readers use up the buffer before wait() polls and refills it, and once the input has
 * ended, that state stays.
 */
#include "platform/console/fd_bytes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/signals.h"

namespace hl {

FdBytes::Wait FdBytes::wait(int timeout_ms) {
  if (buffered()) return Wait::kReady;
  if (ended_) return Wait::kEnded;
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {signal_wakeup_fd(), POLLIN, 0}};
    nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    int n = ::poll(fds, count, timeout_ms);
    if (n < 0 && errno == EINTR) return Wait::kWoken;
    if (n < 0) {
      ended_ = true;
      return Wait::kEnded;
    }
    if (n == 0) return Wait::kTimedOut;
    // The signal is looked at before the input, so it wins when both are ready; the unread bytes
    // stay for the next wait. Without draining, the next poll would wake at once.
    if (count == 2 && (fds[1].revents & POLLIN)) {
      drain_signal_wakeup();
      return Wait::kWoken;
    }
    // A hang-up also goes to fill(), since a closed pipe may still hold bytes and only read()
    // tells.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))
      return fill() ? Wait::kReady : Wait::kEnded;
  }
}

bool FdBytes::fill() {
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    next_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
  }
}

std::optional<unsigned char> FdBytes::first_byte() {
  while (!buffered()) {
    Wait w = wait(-1);
    if (w == Wait::kEnded) return std::nullopt;
    // A signal woke the wait: its flag is checked by the console after this key.
  }
  return buffer_[next_++];
}

std::optional<unsigned char> FdBytes::following_byte() {
  if (!buffered()) {
    Wait w = wait(follow_ms_);
    while (w == Wait::kWoken && follow_ms_ < 0) w = wait(follow_ms_);
    // Without a time limit a signal does not cut a key sequence short; with one, it counts as no
    // byte following.
    if (w != Wait::kReady) return std::nullopt;
  }
  return buffer_[next_++];
}

std::optional<Key> read_key_waiting(FdBytes& bytes, KeyDecoder& decoder) {
  // A byte the decoder put back after an Esc is a key already, so it must not wait for new input.
  while (!decoder.has_pending()) {
    FdBytes::Wait w = bytes.wait(-1);
    if (w == FdBytes::Wait::kReady) break;
    if (w == FdBytes::Wait::kEnded) return std::nullopt;
    if (interrupt_pending() || terminate_signal()) return Key::of(Key::Kind::kCancel);
    if (resize_pending()) return Key::of(Key::Kind::kResize);
  }
  return decoder.next_key(bytes);
}

}  // namespace hl
