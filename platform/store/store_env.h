// The file access of the table store, behind one seam so that tests can make calls fail.
//
// Calls follow POSIX: -1 with errno set on failure. The posix environment is the real one;
// a test derives from it and overrides the calls it wants to fail.
// Threads: used by its Store's thread only (see table.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/formats/dbf_header.h"

namespace hl {

class StoreEnv {
 public:
  virtual ~StoreEnv() = default;
  /// open(2) with mode 0644 for created files.
  virtual int open(const std::filesystem::path& path, int flags) = 0;
  /// An exclusive lock that does not wait: flock(LOCK_EX | LOCK_NB).
  virtual int lock(int fd) = 0;
  virtual ssize_t pread(int fd, char* data, size_t size, int64_t offset) = 0;
  /// read(2) at the file's own position, for inputs that may be pipes or devices. An
  /// interrupted read returns -1 with EINTR, so that the caller can look at the signals.
  virtual ssize_t read(int fd, char* data, size_t size) = 0;
  virtual ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) = 0;
  virtual int truncate(int fd, int64_t size) = 0;
  /// The file's size in bytes, or -1.
  virtual int64_t size(int fd) = 0;
  virtual int close(int fd) = 0;
  /// rename(2): puts `from` in place of `to`, replacing a file or symlink of that name.
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  /// unlink(2).
  virtual int unlink(const std::filesystem::path& path) = 0;
  /// The date written into table headers.
  virtual CalendarDate today() = 0;
};

class PosixStoreEnv : public StoreEnv {
 public:
  int open(const std::filesystem::path& path, int flags) override;
  int lock(int fd) override;
  ssize_t pread(int fd, char* data, size_t size, int64_t offset) override;
  ssize_t read(int fd, char* data, size_t size) override;
  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override;
  int truncate(int fd, int64_t size) override;
  int64_t size(int fd) override;
  int close(int fd) override;
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int unlink(const std::filesystem::path& path) override;
  CalendarDate today() override;
};

/// The process-wide posix environment.
StoreEnv& default_store_env();

}  // namespace hl
