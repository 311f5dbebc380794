#include "platform/console/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace hl {

namespace {
std::atomic<bool> resized{false};
int wake_read = -1;
int wake_write = -1;

void wake() {
  if (wake_write < 0) return;
  char b = 1;
  [[maybe_unused]] ssize_t n = ::write(wake_write, &b, 1);  // a full pipe already wakes
}

extern "C" void on_signal(int sig) {
  int saved_errno = errno;
  if (sig == SIGWINCH) resized.store(true);
  else note_signal(sig);
  wake();
  errno = saved_errno;
}

void set_action(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART by default: a blocked read returns at once
  sigaction(sig, &action, nullptr);
}

// SIGPIPE as well: output to a closed pipe must not end the run with the terminal raw.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
}  // namespace

void install_signal_handlers() {
  if (wake_read < 0) {
    int fds[2];
    if (::pipe(fds) == 0) {
      for (int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
      wake_read = fds[0];
      wake_write = fds[1];
    }
  }
  for (int sig : kSignals) set_action(sig, on_signal);
  // A resize must not fail a read or write of the work; the key wait sees it by the pipe.
  set_action(SIGWINCH, on_signal, SA_RESTART);
  // A write past the file-size limit then fails with EFBIG, which the write error screen
  // reports, instead of killing the run in the middle of a table.
  set_action(SIGXFSZ, SIG_IGN);
}

void restore_default_signal_handlers() {
  for (int sig : kSignals) set_action(sig, SIG_DFL);
  set_action(SIGWINCH, SIG_DFL);
  clear_signal_flags();
  resized.store(false);
  drain_signal_wakeup();
}

bool resize_pending() { return resized.load(); }
bool take_resize() { return resized.exchange(false); }

int signal_wakeup_fd() { return wake_read; }

void drain_signal_wakeup() {
  if (wake_read < 0) return;
  char buf[64];
  while (::read(wake_read, buf, sizeof buf) > 0) {
  }
}

}  // namespace hl
