// Sequential reading of an input file through the store's file access: the open error and
// the read error go to the error screen, and the cancel key and signals are watched, so
// that neither a missing file nor an endless input (a device or a pipe) passes unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/host.h"
#include "platform/store/store_env.h"

namespace hl {

class InputReader {
 public:
  /// Whether the open error offers Default, which gives the file up: it then reads as empty.
  enum class OnOpenError { kRetryOrQuit, kMayGiveUp };

  /// Opens `path`, shown in errors as `name`. A file that cannot be opened, or a directory,
  /// raises the open error with the operating-system error; Retry tries again.
  InputReader(StoreEnv& env, Host& host, const std::filesystem::path& path, std::string name,
              OnOpenError on_open_error);
  ~InputReader();
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  /// False when the open was given up.
  bool is_open() const { return fd_ >= 0; }
  /// The file's size in bytes; 0 when it has none that is known (a pipe, a device).
  int64_t size() const;
  /// The bytes of the next read, at most one block; empty at the end of the file. A failed
  /// read raises the read error, whose Retry reads again.
  std::string_view next_block();
  /// Up to `size` bytes into `out`; fewer only at the end of the file.
  std::size_t read(char* out, std::size_t size);
  /// The bytes the next read() begins with, at most one block, without taking them; empty
  /// at the end of the file. next_block() does not see them.
  std::string_view peek();

 private:
  StoreEnv& env_;
  Host& host_;
  std::string name_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::string_view pending_;
};

}  // namespace hl
