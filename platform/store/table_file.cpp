#include "platform/store/table_file.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace hl {

namespace {

// A lock held by another process: the file is in use.
bool held_elsewhere(int err) { return err == EWOULDBLOCK || err == EAGAIN; }

}  // namespace

TableFile::TableFile(StoreEnv& env, Host& host, int fd, std::string name)
    : env_(&env), host_(&host), fd_(fd), name_(std::move(name)) {}

TableFile::TableFile(TableFile&& other) noexcept
    : env_(other.env_), host_(other.host_), fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)) {}

TableFile& TableFile::operator=(TableFile&& other) noexcept {
  if (this != &other) {
    close();
    env_ = other.env_;
    host_ = other.host_;
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

TableFile::~TableFile() { close(); }

void TableFile::close() noexcept {
  if (fd_ >= 0) env_->close(std::exchange(fd_, -1));
}

TableFile TableFile::create(StoreEnv& env, Host& host, const std::filesystem::path& path,
                            std::string name) {
  for (;;) {
    int code = 0;
    bool busy = false;
    int fd = env.open(path, O_RDWR | O_CREAT);
    if (fd < 0) {
      code = errno;
    } else if (env.lock(fd) != 0) {
      code = errno;
      busy = held_elsewhere(code);
    } else if (env.truncate(fd, 0) != 0) {
      code = errno;
    } else {
      return TableFile(env, host, fd, std::move(name));
    }
    if (fd >= 0) env.close(fd);
    RunError error = create_error(name, code);
    host.raise(busy ? in_use(error) : error);  // Retry returns; Quit throws
  }
}

std::optional<TableFile> TableFile::open(StoreEnv& env, Host& host,
                                         const std::filesystem::path& path, std::string name) {
  for (;;) {
    int code = 0;
    bool busy = false;
    int fd = env.open(path, O_RDWR);
    if (fd < 0) {
      code = errno;
    } else if (env.lock(fd) != 0) {
      code = errno;
      busy = held_elsewhere(code);
    } else {
      return TableFile(env, host, fd, std::move(name));
    }
    if (fd >= 0) env.close(fd);
    RunError error = open_error(name, code);
    if (host.raise(busy ? in_use(error) : error) == ErrorChoice::kDefault) return std::nullopt;
  }
}

int TableFile::try_write(int64_t offset, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = env_->pwrite(fd_, data, size, offset);
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    size -= size_t(n);
    offset += n;
  }
  return 0;
}

void TableFile::read(int64_t offset, char* data, size_t size) {
  char* at = data;
  size_t left = size;
  int64_t where = offset;
  while (left > 0) {
    ssize_t n = env_->pread(fd_, at, left, where);
    if (n > 0) {
      at += n;
      left -= size_t(n);
      where += n;
      continue;
    }
    host_->raise(read_error(name_, n < 0 ? errno : 0));
    at = data;  // Retry reads the whole range again
    left = size;
    where = offset;
  }
}

int TableFile::try_truncate(int64_t size) { return env_->truncate(fd_, size) == 0 ? 0 : errno; }

void TableFile::raise_write_error(int os_code) { host_->raise(write_error(name_, os_code)); }

int64_t TableFile::size() {
  for (;;) {
    int64_t s = env_->size(fd_);
    if (s >= 0) return s;
    host_->raise(read_error(name_, errno));
  }
}

}  // namespace hl
