// Helpers for the table store's tests: a temporary working directory, whole-file reads,
// and a file environment with a fixed date that can be told to fail writes.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/store_env.h"
#include "platform/testing/test_dir.h"

namespace hl::testing {

using TempDir = TestDir;

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

/// The posix environment dated 2025-01-31; writes fail with ENOSPC while `failing_writes`
/// is above 0 (each failure counts it down) or while `disk_full` is set.
class TestEnv : public PosixStoreEnv {
 public:
  int failing_writes = 0;
  bool disk_full = false;
  int writes = 0;

  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override {
    ++writes;
    if (disk_full || failing_writes > 0) {
      if (failing_writes > 0) --failing_writes;
      errno = ENOSPC;
      return -1;
    }
    return PosixStoreEnv::pwrite(fd, data, size, offset);
  }
  CalendarDate today() override { return {2025, 1, 31}; }
};

/// Little-endian integers of a file's bytes.
inline unsigned u16_at(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
inline unsigned long u32_at(const std::string& bytes, size_t at) {
  return u16_at(bytes, at) | static_cast<unsigned long>(u16_at(bytes, at + 2)) << 16;
}

}  // namespace hl::testing
