// One table or index file: its descriptor, its exclusive lock, and reads and writes that
// report failures on the Host's error screen (Retry repeats the call).
//
// A file is never rewritten in place under its name: a new one is written beside the name
// (create(), replacement()) and put in its place by commit(), so that a file or symlink
// of that name is replaced whole and nothing outside the directory changes. A new file
// that is closed before its commit is removed, and the old one stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/host.h"
#include "platform/store/scratch_file.h"
#include "platform/store/store_env.h"

namespace hl {

class TableFile {
 public:
  /// A new empty file for `path`, locked, to be committed over it. A file of that name
  /// that may not be replaced (write-protected, a directory), that another process or
  /// store holds locked (in use), or a new file that cannot be made shows the create error
  /// (Retry or Quit); nothing is changed until the commit.
  static TableFile create(StoreEnv& env, Host& host, const std::filesystem::path& path,
                          std::string name);
  /// Opens an existing file and takes its exclusive lock; for reading only when
  /// `reading_only`, so that no write can reach it. Failures show the open error;
  /// nullopt when the user chose Default.
  static std::optional<TableFile> open(StoreEnv& env, Host& host,
                                       const std::filesystem::path& path, std::string name,
                                       bool reading_only = false);

  TableFile(TableFile&& other) noexcept;
  TableFile& operator=(TableFile&& other) noexcept;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  ~TableFile();

  /// A new empty file, locked, that commit() puts in place of this one.
  TableFile replacement();
  /// Puts a new file in place under its name, showing the write error until the rename
  /// works. Nothing to do for an opened or committed file.
  void commit();

  const std::string& name() const { return name_; }
  Host& host() const { return *host_; }
  int fd() const { return file_.fd(); }

  /// Writes all bytes at `offset`; returns 0, or the errno of the failing call.
  int try_write(int64_t offset, const char* data, size_t size);
  /// try_write, showing the write error until it succeeds.
  void write(int64_t offset, const char* data, size_t size);
  /// Reads exactly `size` bytes at `offset`, showing the read error until it succeeds
  /// (a file shorter than expected is a read error without an operating-system code).
  void read(int64_t offset, char* data, size_t size);
  /// Sets the file's size; returns 0 or the errno.
  int try_truncate(int64_t size);
  /// The file's size, showing the read error until it can be learned.
  int64_t size();
  CalendarDate today() { return env_->today(); }

  /// Closes the file; a new file not yet committed is removed.
  void close() noexcept;

 private:
  TableFile(StoreEnv& env, Host& host, std::string name, ScratchFile file);
  /// A new locked file beside `path`; the create error until one is made.
  static TableFile create_beside(StoreEnv& env, Host& host, const std::filesystem::path& path,
                                 std::string name);
  StoreEnv* env_;
  Host* host_;
  std::string name_;
  ScratchFile file_;
};

}  // namespace hl
