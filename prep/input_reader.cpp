#include "prep/input_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/run_error.h"

namespace hl {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 16;

// Opens a file for reading; -1 with errno set otherwise (a directory gives EISDIR).
int open_for_reading(StoreEnv& env, const std::filesystem::path& path) {
  int fd = env.open(path, O_RDONLY);
  if (fd < 0) return -1;
  struct stat st {};
  int err = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err == 0) return fd;
  env.close(fd);
  errno = err;
  return -1;
}

}  // namespace

InputReader::InputReader(StoreEnv& env, Host& host, const std::filesystem::path& path,
                         std::string name, OnOpenError on_open_error)
    : env_(env), host_(host), name_(std::move(name)) {
  for (;;) {
    fd_ = open_for_reading(env_, path);
    if (fd_ >= 0) break;
    RunError error = open_error(name_, errno);
    error.can_default = on_open_error == OnOpenError::kMayGiveUp;
    if (host_.raise(error) == ErrorChoice::kDefault) return;  // Quit throws
  }
  buffer_.resize(kBlock);
}

InputReader::~InputReader() {
  if (fd_ >= 0) env_.close(fd_);
}

int64_t InputReader::size() const {
  return fd_ >= 0 ? std::max<int64_t>(env_.size(fd_), 0) : 0;
}

std::string_view InputReader::next_block() {
  if (fd_ < 0) return {};
  for (;;) {
    // Every block, and every interrupted read, looks at the cancel key and the signals:
    // an input without end must still stop when asked to.
    host_.poll_cancel();
    ssize_t n = env_.read(fd_, buffer_.data(), buffer_.size());
    if (n >= 0) return {buffer_.data(), static_cast<std::size_t>(n)};
    if (errno != EINTR) host_.raise(read_error(name_, errno));  // Retry reads again
  }
}

std::size_t InputReader::read(char* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    if (pending_.empty() && (pending_ = next_block()).empty()) break;
    std::size_t take = std::min(size - got, pending_.size());
    std::memcpy(out + got, pending_.data(), take);
    pending_.remove_prefix(take);
    got += take;
  }
  return got;
}

}  // namespace hl
