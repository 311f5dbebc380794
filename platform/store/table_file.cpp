#include "platform/store/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/store/scratch_file.h"

namespace hl {

namespace {

// A lock held by another process: the file is in use.
bool held_elsewhere(int err) { return err == EWOULDBLOCK || err == EAGAIN; }

// Whether the regular file at `path` is locked by another process or another store: such
// a table is in use and is not replaced. Symlinks and other kinds of file are not opened.
bool locked_at(StoreEnv& env, const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  int fd = env.open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool held = env.lock(fd) != 0 && held_elsewhere(errno);
  env.close(fd);  // gives our lock back, if we took it
  return held;
}

}  // namespace

TableFile::TableFile(StoreEnv& env, Host& host, int fd, std::string name,
                     std::filesystem::path path, std::filesystem::path scratch)
    : env_(&env), host_(&host), fd_(fd), name_(std::move(name)), path_(std::move(path)),
      scratch_(std::move(scratch)) {}

TableFile::TableFile(TableFile&& other) noexcept
    : env_(other.env_), host_(other.host_), fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)), path_(std::move(other.path_)),
      scratch_(std::exchange(other.scratch_, {})) {}

TableFile& TableFile::operator=(TableFile&& other) noexcept {
  if (this != &other) {
    close();
    env_ = other.env_;
    host_ = other.host_;
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    path_ = std::move(other.path_);
    scratch_ = std::exchange(other.scratch_, {});
  }
  return *this;
}

TableFile::~TableFile() { close(); }

void TableFile::close() noexcept {
  if (fd_ >= 0) env_->close(std::exchange(fd_, -1));
  if (!scratch_.empty()) env_->unlink(std::exchange(scratch_, {}));
}

TableFile TableFile::create_beside(StoreEnv& env, Host& host, const std::filesystem::path& path,
                                   std::string name) {
  for (;;) {
    std::filesystem::path scratch;
    int fd = create_scratch(env, path, O_RDWR, &scratch);
    int code = fd < 0 ? errno : 0;
    // Locked before it takes the name, so that no other run can open it in between.
    if (fd >= 0 && env.lock(fd) == 0) return TableFile(env, host, fd, std::move(name), path, scratch);
    if (fd >= 0) {
      code = errno;
      env.close(fd);
      env.unlink(scratch);
    }
    host.raise(create_error(name, code));  // Retry returns; Quit throws
  }
}

TableFile TableFile::create(StoreEnv& env, Host& host, const std::filesystem::path& path,
                            std::string name) {
  for (;;) {
    int code = replace_check(env, path);
    bool busy = code == 0 && locked_at(env, path);
    if (code == 0 && !busy) return create_beside(env, host, path, std::move(name));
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
      return TableFile(env, host, fd, std::move(name), path, {});
    }
    if (fd >= 0) env.close(fd);
    RunError error = open_error(name, code);
    if (host.raise(busy ? in_use(error) : error) == ErrorChoice::kDefault) return std::nullopt;
  }
}

TableFile TableFile::replacement() { return create_beside(*env_, *host_, path_, name_); }

void TableFile::commit() {
  if (scratch_.empty()) return;
  while (env_->rename(scratch_, path_) != 0) raise_write_error(errno);
  scratch_.clear();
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

void TableFile::write(int64_t offset, const char* data, size_t size) {
  while (int err = try_write(offset, data, size)) raise_write_error(err);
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
