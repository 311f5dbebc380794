// The file access of a store that holds its working directory open. Once held, every name
// in the directory (a path under it) is reached through the open directory: a rename of
// the directory takes the run with it, and whatever lies at the old name is not touched.
// Before that, and for paths outside the directory, calls pass to the base as they are.
#pragma once

#include <filesystem>
#include <utility>

#include "platform/store/store_env.h"

namespace hl {

class DirectoryEnv : public StoreEnv {
 public:
  DirectoryEnv(StoreEnv& base, const std::filesystem::path& dir);

  /// From now on names in the directory go through `dir_fd`, the directory opened.
  void hold(int dir_fd) { dir_fd_ = dir_fd; }
  StoreEnv& base() const { return base_; }

  using StoreEnv::open;
  using StoreEnv::rename;
  using StoreEnv::unlink;
  int open(int dir, const std::filesystem::path& name, int flags) override;
  int lock(int fd) override { return base_.lock(fd); }
  ssize_t pread(int fd, char* data, size_t size, int64_t offset) override {
    return base_.pread(fd, data, size, offset);
  }
  ssize_t read(int fd, char* data, size_t size) override { return base_.read(fd, data, size); }
  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override {
    return base_.pwrite(fd, data, size, offset);
  }
  int truncate(int fd, int64_t size) override { return base_.truncate(fd, size); }
  int64_t size(int fd) override { return base_.size(fd); }
  int fstat(int fd, struct stat* st) override { return base_.fstat(fd, st); }
  int stat(int dir, const std::filesystem::path& name, struct stat* st, int flags) override;
  int access(int dir, const std::filesystem::path& name, int mode) override;
  int close(int fd) override { return base_.close(fd); }
  int rename(int dir, const std::filesystem::path& from, const std::filesystem::path& to) override;
  int unlink(int dir, const std::filesystem::path& name) override;
  CalendarDate today() override { return base_.today(); }
  int list(int dir, std::vector<std::string>* names) override { return base_.list(dir, names); }

 private:
  /// Where the base finds `name` looked up in `dir`.
  std::pair<int, std::filesystem::path> place(int dir, const std::filesystem::path& name) const;

  StoreEnv& base_;
  std::filesystem::path dir_;
  int dir_fd_ = -1;
};

}  // namespace hl
