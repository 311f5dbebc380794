#include "prep/input_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/run_error.h"
#include "platform/store/io_status.h"

namespace hl {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 16;

// Opens a file for reading into `fd`; a directory fails with EISDIR. The open of a FIFO
// waits for its writer, and returns EINTR when a signal comes.
IoStatus open_for_reading(StoreEnv& env, const std::filesystem::path& path, int& fd) {
  fd = env.open(path, O_RDONLY);
  if (fd < 0) return IoStatus::failed("open");
  struct stat st {};
  IoStatus status = env.fstat(fd, &st) != 0 ? IoStatus::failed("fstat")
                    : S_ISDIR(st.st_mode)   ? IoStatus::failed("open", EISDIR)
                                            : IoStatus::success();
  if (status.ok()) return status;
  env.close(fd);
  fd = -1;
  return status;
}

}  // namespace

InputReader::InputReader(StoreEnv& env, Host& host, const std::filesystem::path& path,
                         std::string name, OnOpenError on_open_error)
    : env_(env), host_(host), name_(std::move(name)) {
  const bool opened = retry_io(
      host_, [&] { return open_for_reading(env_, path, fd_); },
      [&](const IoStatus& failed) {
        RunError error = open_error(name_, failed.code);
        error.can_default = on_open_error == OnOpenError::kMayGiveUp;
        return error;
      });
  if (!opened) return;  // given up (Default); Quit throws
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
  // Every block, and every interrupted read, looks at the cancel key and the signals:
  // an input without end must still stop when asked to.
  host_.poll_cancel();
  ssize_t n = 0;
  retry_io(
      host_,
      [&] {
        n = env_.read(fd_, buffer_.data(), buffer_.size());
        return n >= 0 ? IoStatus::success() : IoStatus::failed("read");
      },
      [&](const IoStatus& failed) { return read_error(name_, failed.code); });
  if (n < 0) return {};
  return {buffer_.data(), static_cast<std::size_t>(n)};
}

std::string_view InputReader::peek() {
  if (pending_.empty()) pending_ = next_block();
  return pending_;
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
