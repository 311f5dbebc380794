// The one rule by which the store puts a new file under a name: the bytes go to a fresh
// file beside the name, which is then renamed over it. A file or symlink of that name is
// replaced whole, never written through, and nothing outside the directory changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/store/io_status.h"
#include "platform/store/store_env.h"

namespace hl {

/// 0 when a new file may take the place of `path`: there is none, it is a symlink (which
/// is replaced, never followed), or a file we may write; else the errno that forbids it
/// (EACCES for a write-protected file, EISDIR for a directory).
int replace_check(StoreEnv& env, const std::filesystem::path& path);

/// Creates a fresh file beside `path`, under a name derived from it that no file has,
/// opened with `access` (O_WRONLY or O_RDWR); its name goes to `scratch`. -1 with errno
/// set when none can be made. The name is `path` + ".hl-new-" + the run's mark (16 hex
/// digits, random for each process), then "-N" when that is taken.
int create_scratch(StoreEnv& env, const std::filesystem::path& path, int access,
                   std::filesystem::path* scratch);

/// Whether `name` is one that create_scratch gives, with any run's mark: a file some run of
/// hl made, never one of the user's.
bool is_scratch_name(std::string_view name);

/// Writes all `size` bytes to `fd` at `offset` (a write of nothing is ENOSPC).
IoStatus write_all(StoreEnv& env, int fd, int64_t offset, const char* data, size_t size);

/// A file the store writes under a name in its directory: one it opened, or a new one that
/// lies beside the name until commit() renames it over the name. Closing a new file before
/// its commit removes it, and the old file of the name stays as it was.
class ScratchFile {
 public:
  ScratchFile() = default;
  /// Takes over `fd`: the file at `path` itself when `scratch` is empty, else the new file
  /// at `scratch` that is to take the place of `path`.
  ScratchFile(StoreEnv& env, int fd, std::filesystem::path path, std::filesystem::path scratch);
  /// A new file beside `path` (create_scratch), or the failure.
  static IoStatus create(StoreEnv& env, const std::filesystem::path& path, int access,
                         ScratchFile* out);
  ScratchFile(ScratchFile&& other) noexcept;
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { close(); }

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  const std::filesystem::path& path() const { return path_; }
  StoreEnv& env() const { return *env_; }

  /// Writes all bytes at `offset`.
  IoStatus try_write(int64_t offset, const char* data, size_t size);
  /// try_write, showing error_for(status) on the error screen until it succeeds.
  template <typename ErrorFor>
  void write(Host& host, int64_t offset, const char* data, size_t size, ErrorFor&& error_for) {
    retry_io(host, [&] { return try_write(offset, data, size); }, error_for);
  }
  /// Renames a new file over its name; the file stays open. Nothing to do otherwise.
  IoStatus try_commit();
  template <typename ErrorFor>
  void commit(Host& host, ErrorFor&& error_for) {
    retry_io(host, [&] { return try_commit(); }, error_for);
  }
  /// Closes the file; a new file not yet committed is removed.
  void close() noexcept;

 private:
  StoreEnv* env_ = nullptr;
  int fd_ = -1;
  std::filesystem::path path_;     ///< the file's name in the directory
  std::filesystem::path scratch_;  ///< where a new file lies until its commit; else empty
};

}  // namespace hl
