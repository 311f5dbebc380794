// Helpers for the table store's tests: a temporary working directory, whole-file reads,
// a file environment with a fixed date that can be told to fail writes and renames, and
// one whose files lie 4 GiB further out than on disk.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/store/store_env.h"
#include "platform/testing/test_dir.h"

namespace hl::testing {

using TempDir = TestDir;

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(size_t(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  return bytes;
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

/// The posix environment dated 2025-01-31; writes fail with ENOSPC while `failing_writes`
/// is above 0 (each failure counts it down), while `disk_full` is set, or when `writes`
/// reaches `fail_write`; renames fail with EIO while `failing_renames` is above 0.
class TestEnv : public PosixStoreEnv {
 public:
  int failing_writes = 0;
  bool disk_full = false;
  int writes = 0;
  int fail_write = 0;  ///< the number of the one write that fails; 0 for none
  int failing_renames = 0;

  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override {
    ++writes;
    if (disk_full || failing_writes > 0 || writes == fail_write) {
      if (failing_writes > 0) --failing_writes;
      errno = ENOSPC;
      return -1;
    }
    return PosixStoreEnv::pwrite(fd, data, size, offset);
  }
  using PosixStoreEnv::rename;
  int rename(int dir, const std::filesystem::path& from,
             const std::filesystem::path& to) override {
    if (failing_renames > 0) {
      --failing_renames;
      errno = EIO;
      return -1;
    }
    return PosixStoreEnv::rename(dir, from, to);
  }
  CalendarDate today() override { return {2025, 1, 31}; }
};

/// A file access in which the files named `name` (and the new files written beside that
/// name) are `gap` bytes longer than on disk: their bytes from `gap_at` on lie `gap`
/// bytes further out. The gap reads as spaces, which are blank live records when it is a
/// whole number of them, and writes into it are dropped. So a table can hold rows past
/// 4 GiB without 4 GiB on disk, and any offset cut to 32 bits on the way lands in the gap
/// or the header instead of on its bytes.
class GapEnv : public TestEnv {
 public:
  GapEnv(std::string name, int64_t gap_at, int64_t gap)
      : name_(std::move(name)), gap_at_(gap_at), gap_(gap) {}

  int64_t gap_bytes_written = 0;

  using TestEnv::open;
  int open(int dir, const std::filesystem::path& path, int flags) override {
    int fd = TestEnv::open(dir, path, flags);
    const std::string file = path.filename().string();
    if (fd >= 0 && (file == name_ || file.rfind(name_ + ".", 0) == 0)) gapped_.insert(fd);
    return fd;
  }
  int close(int fd) override {
    gapped_.erase(fd);
    return TestEnv::close(fd);
  }
  ssize_t pread(int fd, char* data, size_t size, int64_t offset) override {
    if (!gapped_.count(fd)) return TestEnv::pread(fd, data, size, offset);
    return split(offset, size, [&](int64_t at, size_t n, int64_t disk) -> ssize_t {
      if (disk < 0) {
        std::memset(data + (at - offset), ' ', n);
        return ssize_t(n);
      }
      return TestEnv::pread(fd, data + (at - offset), n, disk);
    });
  }
  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override {
    if (!gapped_.count(fd)) return TestEnv::pwrite(fd, data, size, offset);
    return split(offset, size, [&](int64_t at, size_t n, int64_t disk) -> ssize_t {
      if (disk < 0) {
        gap_bytes_written += int64_t(n);
        return ssize_t(n);
      }
      return TestEnv::pwrite(fd, data + (at - offset), n, disk);
    });
  }
  int truncate(int fd, int64_t size) override {
    if (!gapped_.count(fd) || size <= gap_at_) return TestEnv::truncate(fd, size);
    return TestEnv::truncate(fd, std::max(gap_at_, size - gap_));
  }
  int64_t size(int fd) override {
    int64_t on_disk = TestEnv::size(fd);
    if (!gapped_.count(fd) || on_disk <= gap_at_) return on_disk;
    return on_disk + gap_;
  }

 private:
  // Calls `io(at, n, disk)` for each piece of [offset, offset + size) in front of, in and
  // past the gap (disk = -1 in the gap), while each piece is done whole; the bytes done.
  template <typename Io>
  ssize_t split(int64_t offset, size_t size, Io io) {
    size_t done = 0;
    while (done < size) {
      const int64_t at = offset + int64_t(done);
      const int64_t end = offset + int64_t(size);
      int64_t piece_end, disk;
      if (at < gap_at_) {
        piece_end = std::min(end, gap_at_);
        disk = at;
      } else if (at < gap_at_ + gap_) {
        piece_end = std::min(end, gap_at_ + gap_);
        disk = -1;
      } else {
        piece_end = end;
        disk = at - gap_;
      }
      const ssize_t n = io(at, size_t(piece_end - at), disk);
      if (n <= 0) return done > 0 ? ssize_t(done) : n;
      done += size_t(n);
      if (n < piece_end - at) break;
    }
    return ssize_t(done);
  }

  std::string name_;
  int64_t gap_at_;
  int64_t gap_;
  std::set<int> gapped_;
};

/// Little-endian integers of a file's bytes.
inline unsigned u16_at(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
inline unsigned long u32_at(const std::string& bytes, size_t at) {
  return u16_at(bytes, at) | static_cast<unsigned long>(u16_at(bytes, at + 2)) << 16;
}

}  // namespace hl::testing
