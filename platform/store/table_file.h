// One open table file: its descriptor, its exclusive lock, and reads and writes that
// report failures on the Host's error screen (Retry repeats the call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/host.h"
#include "platform/store/store_env.h"

namespace hl {

class TableFile {
 public:
  /// Opens or creates `path` for reading and writing and takes its exclusive lock; an
  /// existing file is truncated only once the lock is held, so a file another process
  /// holds is left untouched. Failures show the create error (Retry or Quit).
  static TableFile create(StoreEnv& env, Host& host, const std::filesystem::path& path,
                          std::string name);
  /// Opens an existing file and takes its exclusive lock. Failures show the open error;
  /// nullopt when the user chose Default.
  static std::optional<TableFile> open(StoreEnv& env, Host& host,
                                       const std::filesystem::path& path, std::string name);

  TableFile(TableFile&& other) noexcept;
  TableFile& operator=(TableFile&& other) noexcept;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  ~TableFile();

  const std::string& name() const { return name_; }
  Host& host() const { return *host_; }
  int fd() const { return fd_; }

  /// Writes all bytes at `offset`; returns 0, or the errno of the failing call.
  int try_write(int64_t offset, const char* data, size_t size);
  /// Reads exactly `size` bytes at `offset`, showing the read error until it succeeds
  /// (a file shorter than expected is a read error without an operating-system code).
  void read(int64_t offset, char* data, size_t size);
  /// Sets the file's size; returns 0 or the errno.
  int try_truncate(int64_t size);
  /// Shows the write error for `os_code`; returns when the user chose Retry.
  void raise_write_error(int os_code);
  /// The file's size, showing the read error until it can be learned.
  int64_t size();
  CalendarDate today() { return env_->today(); }

  void close() noexcept;

 private:
  TableFile(StoreEnv& env, Host& host, int fd, std::string name);
  StoreEnv* env_;
  Host* host_;
  int fd_ = -1;
  std::string name_;
};

}  // namespace hl
