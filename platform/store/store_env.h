// The file access of the table store, behind one seam so that tests can make calls fail.
//
// Calls follow POSIX: -1 with errno set on failure. Names are looked up in `dir`, the
// descriptor of an open directory, or as given with kNoDirectory (the *at(2) calls). The
// posix environment is the real one; a test derives from it and overrides the calls it
// wants to fail. An interrupted call returns EINTR, so that its caller can look at the
// signals (retry_io does).
// Threads: used by its Store's thread only (see table.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/formats/dbf_header.h"

namespace hl {

/// `dir` of a call whose name is a path as given (AT_FDCWD).
inline constexpr int kNoDirectory = -100;

class StoreEnv {
 public:
  virtual ~StoreEnv() = default;
  /// openat(2) with mode 0644 for created files.
  virtual int open(int dir, const std::filesystem::path& name, int flags) = 0;
  /// An exclusive lock that does not wait: flock(LOCK_EX | LOCK_NB).
  virtual int lock(int fd) = 0;
  virtual ssize_t pread(int fd, char* data, size_t size, int64_t offset) = 0;
  /// read(2) at the file's own position, for inputs that may be pipes or devices.
  virtual ssize_t read(int fd, char* data, size_t size) = 0;
  virtual ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) = 0;
  virtual int truncate(int fd, int64_t size) = 0;
  /// The file's size in bytes, or -1.
  virtual int64_t size(int fd) = 0;
  /// fstat(2).
  virtual int fstat(int fd, struct stat* st) = 0;
  /// fstatat(2); `flags` 0 or AT_SYMLINK_NOFOLLOW.
  virtual int stat(int dir, const std::filesystem::path& name, struct stat* st, int flags) = 0;
  /// faccessat(2) with the real user's permissions.
  virtual int access(int dir, const std::filesystem::path& name, int mode) = 0;
  virtual int close(int fd) = 0;
  /// renameat(2) within `dir`: puts `from` in place of `to`, replacing a file or symlink.
  virtual int rename(int dir, const std::filesystem::path& from,
                     const std::filesystem::path& to) = 0;
  /// unlinkat(2) of a file, never a directory.
  virtual int unlink(int dir, const std::filesystem::path& name) = 0;
  /// The date written into table headers.
  virtual CalendarDate today() = 0;
  /// The names in the open directory `dir` (not "." and ".."), for the scratch files a
  /// killed run left; -1 with errno when they cannot be listed (ENOSYS: no listing here).
  virtual int list(int dir, std::vector<std::string>* names) {
    (void)dir;
    (void)names;
    errno = ENOSYS;
    return -1;
  }

  // The same calls with paths as given.
  int open(const std::filesystem::path& path, int flags) { return open(kNoDirectory, path, flags); }
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return rename(kNoDirectory, from, to);
  }
  int unlink(const std::filesystem::path& path) { return unlink(kNoDirectory, path); }
};

class PosixStoreEnv : public StoreEnv {
 public:
  using StoreEnv::open;
  using StoreEnv::rename;
  using StoreEnv::unlink;
  int open(int dir, const std::filesystem::path& name, int flags) override;
  int lock(int fd) override;
  ssize_t pread(int fd, char* data, size_t size, int64_t offset) override;
  ssize_t read(int fd, char* data, size_t size) override;
  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override;
  int truncate(int fd, int64_t size) override;
  int64_t size(int fd) override;
  int fstat(int fd, struct stat* st) override;
  int stat(int dir, const std::filesystem::path& name, struct stat* st, int flags) override;
  int access(int dir, const std::filesystem::path& name, int mode) override;
  int close(int fd) override;
  int rename(int dir, const std::filesystem::path& from, const std::filesystem::path& to) override;
  int unlink(int dir, const std::filesystem::path& name) override;
  CalendarDate today() override;
  int list(int dir, std::vector<std::string>* names) override;
};

/// The process-wide posix environment.
StoreEnv& default_store_env();

}  // namespace hl
