/*
 * Passes the store's file calls on to POSIX, resolving names against a directory descriptor. The
 * object holds no state, and failures are reported through errno. pread and pwrite repeat an
 * interrupted call themselves, while open and read hand EINTR to the caller.
 */
#include "platform/store/store_env.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace hl {

static_assert(sizeof(off_t) == 8, "table offsets pass 4 GiB: build with 64-bit file offsets");
// The header spells the value as a number; were it not AT_FDCWD, the calls here would take it for
// a descriptor.
static_assert(kNoDirectory == AT_FDCWD);

// open() of a FIFO without a writer blocks until a signal: the EINTR goes back to the
// caller, which looks at the signals and the cancel key before it tries again.
int PosixStoreEnv::open(int dir, const std::filesystem::path& name, int flags) {
  return ::openat(dir, name.c_str(), flags | O_CLOEXEC, 0644);
}

// The lock belongs to this opening of the file: a second open conflicts even inside one process,
// and closing the last descriptor releases it.
int PosixStoreEnv::lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }

ssize_t PosixStoreEnv::pread(int fd, char* data, size_t size, int64_t offset) {
  ssize_t n;
  do {
    n = ::pread(fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t PosixStoreEnv::read(int fd, char* data, size_t size) { return ::read(fd, data, size); }

ssize_t PosixStoreEnv::pwrite(int fd, const char* data, size_t size, int64_t offset) {
  // Repeating after EINTR cannot write twice, since nothing was written and the offset is
  // explicit. Short counts go back to the caller.
  ssize_t n;
  do {
    n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

int PosixStoreEnv::truncate(int fd, int64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size));
}

int64_t PosixStoreEnv::size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

int PosixStoreEnv::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }

int PosixStoreEnv::stat(int dir, const std::filesystem::path& name, struct stat* st, int flags) {
  return ::fstatat(dir, name.c_str(), st, flags);
}

int PosixStoreEnv::access(int dir, const std::filesystem::path& name, int mode) {
  return ::faccessat(dir, name.c_str(), mode, 0);
}

int PosixStoreEnv::close(int fd) { return ::close(fd); }

int PosixStoreEnv::rename(int dir, const std::filesystem::path& from,
                          const std::filesystem::path& to) {
  return ::renameat(dir, from.c_str(), dir, to.c_str());
}

int PosixStoreEnv::unlink(int dir, const std::filesystem::path& name) {
  return ::unlinkat(dir, name.c_str(), 0);
}

int PosixStoreEnv::list(int dir, std::vector<std::string>* names) {
  // A descriptor of its own: closedir closes it, and the directory stays open for the run.
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    // A failed fdopendir leaves fd to be closed here, and close may overwrite errno.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  // Cleared only once the directory is open, so a failed call leaves the caller's list as it was.
  names->clear();
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names->emplace_back(name);
  }
  ::closedir(d);
  return 0;
}

CalendarDate PosixStoreEnv::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 124, 2, 5 becomes 2024, 3, 5.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

StoreEnv& default_store_env() {
  static PosixStoreEnv env;
  return env;
}

}  // namespace hl
