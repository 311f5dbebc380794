/*
 * Saves the terminal's settings, switches to raw ones and puts the saved ones back once.
 */
#include "platform/console/terminal_mode.h"

namespace hl {

TerminalMode::TerminalMode(int fd) : fd_(fd) {
  // On failure, as when fd is no terminal, active_ stays false and restore() leaves the settings
  // alone.
  if (tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  active_ = tcsetattr(fd_, TCSAFLUSH, &raw) == 0;
}

TerminalMode::~TerminalMode() { restore(); }

void TerminalMode::restore() {
  if (!active_) return;
  tcsetattr(fd_, TCSADRAIN, &saved_);
  active_ = false;
}

}  // namespace hl
