// A file access that counts its calls and fails one of them, for the tests that make each
// call of a whole command fail in turn. Its calls may come from several threads (hl terms
// reads its titles on several); the one that fails is the one counted `fail_at`.
#pragma once

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/testing/store_test_util.h"

namespace hl::testing {

// The posix access that counts its calls and fails the one numbered `fail_at` with EIO.
class FaultEnv : public TestEnv {
 public:
  std::atomic<int> calls = 0;
  int fail_at = 0;
  std::string failed;  ///< the call that failed; read it once the command has ended

  using TestEnv::open;
  using TestEnv::rename;
  using TestEnv::unlink;
  int open(int dir, const std::filesystem::path& name, int flags) override {
    return fault("open") ? -1 : TestEnv::open(dir, name, flags);
  }
  int lock(int fd) override { return fault("lock") ? -1 : TestEnv::lock(fd); }
  ssize_t pread(int fd, char* data, size_t size, int64_t offset) override {
    return fault("pread") ? -1 : TestEnv::pread(fd, data, size, offset);
  }
  ssize_t read(int fd, char* data, size_t size) override {
    return fault("read") ? -1 : TestEnv::read(fd, data, size);
  }
  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override {
    return fault("pwrite") ? -1 : TestEnv::pwrite(fd, data, size, offset);
  }
  int truncate(int fd, int64_t size) override {
    return fault("truncate") ? -1 : TestEnv::truncate(fd, size);
  }
  int64_t size(int fd) override { return fault("size") ? -1 : TestEnv::size(fd); }
  int fstat(int fd, struct stat* st) override {
    return fault("fstat") ? -1 : TestEnv::fstat(fd, st);
  }
  int stat(int dir, const std::filesystem::path& name, struct stat* st, int flags) override {
    return fault("stat") ? -1 : TestEnv::stat(dir, name, st, flags);
  }
  int access(int dir, const std::filesystem::path& name, int mode) override {
    return fault("access") ? -1 : TestEnv::access(dir, name, mode);
  }
  int close(int fd) override {
    // The descriptor is given back even when the call reports a failure, as on Linux.
    const bool fails = fault("close");
    const int result = TestEnv::close(fd);
    return fails ? -1 : result;
  }
  int rename(int dir, const std::filesystem::path& from,
             const std::filesystem::path& to) override {
    return fault("rename") ? -1 : TestEnv::rename(dir, from, to);
  }
  int unlink(int dir, const std::filesystem::path& name) override {
    return fault("unlink") ? -1 : TestEnv::unlink(dir, name);
  }

 private:
  bool fault(const char* call) {
    if (++calls != fail_at) return false;
    failed = call;
    errno = EIO;
    return true;
  }
};

}  // namespace hl::testing
