// A file access held wholly in memory: files are byte strings under their paths, so that a
// fuzz target or a test can run the store at memory speed. No locks are taken elsewhere,
// and the directories are those the caller opened (open with O_DIRECTORY).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/store_env.h"

namespace hl::testing {

// Names and open descriptors are kept in two maps that meet in shared file nodes. open() resolves
// a name to its normalised path, finds or makes the node and hands out a descriptor; reads, writes
// and sizes then go through the descriptor, while stat, rename and unlink work on names. A node
// lives as long as a name or a descriptor refers to it, so a file unlinked or renamed over stays
// readable where it is already open. Nothing is synchronised, so calls must come from one thread
// at a time.
class MemoryStoreEnv : public StoreEnv {
 public:
  /// Puts a file of these bytes at `path`.
  void put(const std::filesystem::path& path, std::string_view bytes) {
    auto& file = files_[path.lexically_normal()];
    // A new name starts as a null pointer and gets a node here; an existing file keeps its node
    // and inode, so descriptors open on it see the new bytes.
    if (!file) file = std::make_shared<File>(File{{}, ++inodes_});
    file->bytes.assign(bytes);
  }
  /// The bytes at `path`; empty when there is no file.
  std::string contents(const std::filesystem::path& path) const {
    auto it = files_.find(path.lexically_normal());
    return it == files_.end() ? std::string() : it->second->bytes;
  }

  /// Whether a file whose name holds `part` is there.
  bool holds_name_with(std::string_view part) const {
    for (const auto& [path, file] : files_)
      if (path.filename().string().find(part) != std::string::npos) return true;
    return false;
  }

  using StoreEnv::open;
  using StoreEnv::rename;
  using StoreEnv::unlink;
  int open(int dir, const std::filesystem::path& name, int flags) override {
    const std::filesystem::path path = resolve(dir, name);
    if (flags & O_DIRECTORY) return add({nullptr, path, 0});
    auto it = files_.find(path);
    if (it != files_.end() && (flags & O_CREAT) && (flags & O_EXCL)) return fail(EEXIST);
    if (it == files_.end()) {
      if (!(flags & O_CREAT)) return fail(ENOENT);
      it = files_.emplace(path, std::make_shared<File>(File{{}, ++inodes_})).first;
    }
    if (flags & O_TRUNC) it->second->bytes.clear();
    return add({it->second, path, 0});
  }
  // Succeeds for any open descriptor, even if another one has locked the same file, so locked_at()
  // never finds a file in use here.
  int lock(int fd) override { return descriptor(fd) ? 0 : fail(EBADF); }
  ssize_t pread(int fd, char* data, size_t size, int64_t offset) override {
    Open* d = descriptor(fd);
    if (!d || !d->file) return fail(EBADF);
    const std::string& bytes = d->file->bytes;
    // Tested before the unsigned subtraction below, which would wrap. In a file of 10 bytes, a
    // read of 4 at 8 gives 2, and the next one at 10 gives 0, which TableFile::read() reports as a
    // failure.
    if (offset >= int64_t(bytes.size())) return 0;
    const size_t n = std::min(size, bytes.size() - size_t(offset));
    std::memcpy(data, bytes.data() + offset, n);
    return ssize_t(n);
  }
  ssize_t read(int fd, char* data, size_t size) override {
    Open* d = descriptor(fd);
    if (!d) return fail(EBADF);
    const ssize_t n = pread(fd, data, size, d->position);
    // Moves by the bytes really read; pread() and pwrite() leave the position alone.
    if (n > 0) d->position += n;
    return n;
  }
  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override {
    Open* d = descriptor(fd);
    if (!d || !d->file) return fail(EBADF);
    std::string& bytes = d->file->bytes;
    // A hole before the write is filled with zeros: 2 bytes written at 6 into a file of 4 make it
    // 8 long, with bytes 4 and 5 zero.
    if (bytes.size() < size_t(offset) + size) bytes.resize(size_t(offset) + size, '\0');
    std::memcpy(bytes.data() + offset, data, size);
    return ssize_t(size);
  }
  int truncate(int fd, int64_t size) override {
    Open* d = descriptor(fd);
    if (!d || !d->file) return fail(EBADF);
    d->file->bytes.resize(size_t(size), '\0');
    return 0;
  }
  int64_t size(int fd) override {
    Open* d = descriptor(fd);
    if (!d || !d->file) return fail(EBADF);
    return int64_t(d->file->bytes.size());
  }
  int fstat(int fd, struct stat* st) override {
    Open* d = descriptor(fd);
    if (!d) return fail(EBADF);
    describe(d->file.get(), st);
    return 0;
  }
  int stat(int dir, const std::filesystem::path& name, struct stat* st, int) override {
    const std::filesystem::path path = resolve(dir, name);
    auto it = files_.find(path);
    if (it == files_.end()) {
      // A directory is there while a file lies in it.
      const auto after = files_.upper_bound(path);
      // Paths compare part by part, so "a/b" sorts after "a" but ahead of "a.txt".
      if (after == files_.end() || after->first.parent_path() != path) return fail(ENOENT);
      describe(nullptr, st);
      return 0;
    }
    describe(it->second.get(), st);
    return 0;
  }
  int access(int dir, const std::filesystem::path& name, int) override {
    return files_.count(resolve(dir, name)) ? 0 : fail(ENOENT);
  }
  int close(int fd) override { return open_.erase(fd) ? 0 : fail(EBADF); }
  int rename(int dir, const std::filesystem::path& from,
             const std::filesystem::path& to) override {
    auto it = files_.find(resolve(dir, from));
    if (it == files_.end()) return fail(ENOENT);
    std::shared_ptr<File> file = it->second;
    // The old name goes first: if both names are the same, erasing last would lose the file. A
    // file already under the new name is replaced.
    files_.erase(it);
    files_[resolve(dir, to)] = std::move(file);
    return 0;
  }
  int unlink(int dir, const std::filesystem::path& name) override {
    return files_.erase(resolve(dir, name)) ? 0 : fail(ENOENT);
  }
  CalendarDate today() override { return {2025, 1, 31}; }

 private:
  struct File {
    std::string bytes;
    ino_t inode;
  };
  struct Open {
    std::shared_ptr<File> file;  ///< null for a directory
    std::filesystem::path path;
    int64_t position;
  };

  static int fail(int code) {
    errno = code;
    return -1;
  }
  static void describe(const File* file, struct stat* st) {
    *st = {};
    st->st_mode = file ? S_IFREG | 0644 : S_IFDIR | 0755;
    // The device stays 0 and files are numbered from 2, so the inode alone tells them apart;
    // directories share 1.
    st->st_ino = file ? file->inode : 1;
    st->st_size = file ? off_t(file->bytes.size()) : 0;
  }
  // The keys of files_ are normalised, so lookups must be too: "./a.dbf" in a directory opened as
  // "/w" becomes "/w/a.dbf". An absolute name ignores the directory.
  std::filesystem::path resolve(int dir, const std::filesystem::path& name) const {
    auto it = open_.find(dir);
    if (dir == kNoDirectory || it == open_.end()) return name.lexically_normal();
    return (it->second.path / name).lexically_normal();
  }
  // Numbers are not reused, so a closed descriptor fails with EBADF instead of reaching another
  // file.
  int add(Open entry) {
    open_.emplace(next_fd_, std::move(entry));
    return next_fd_++;
  }
  // The pointer stays good until this descriptor is closed; opening others does not move map
  // entries.
  Open* descriptor(int fd) {
    auto it = open_.find(fd);
    return it == open_.end() ? nullptr : &it->second;
  }

  std::map<std::filesystem::path, std::shared_ptr<File>> files_;
  std::map<int, Open> open_;
  int next_fd_ = 3;
  ino_t inodes_ = 1;
};

}  // namespace hl::testing
