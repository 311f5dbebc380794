#include "platform/store/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/store/io_status.h"
#include "platform/store/table.h"

namespace hl {

namespace {
constexpr size_t kBlock = size_t{1} << 20;
}  // namespace

OutputFile::OutputFile(StoreEnv& env, Host& host, std::filesystem::path dir, std::string name,
                       int create_sub_code, int write_sub_code)
    : env_(env), host_(host), dir_(std::move(dir)), name_(std::move(name)),
      write_sub_code_(write_sub_code) {
  const std::filesystem::path path = dir_ / name_;
  retry_io(
      host_,
      [&] {
        // Checked again on every retry, so a cause removed in the meantime lets the next attempt
        // pass.
        const int err = replace_check(env_, path);
        if (err != 0) return IoStatus::failed("replace_check", err);
        return ScratchFile::create(env_, path, O_WRONLY, &file_);
      },
      [&](const IoStatus& failed) { return create_error(name_, failed.code, create_sub_code); });
}

namespace {
// The store's file access, once the store may write `name` in its directory.
StoreEnv& env_for_writing(Store& store, const std::string& name) {
  // Runs while the arguments of the delegated constructor are evaluated, so the directory is
  // claimed before any scratch file is made.
  store.claim_directory(name);
  return store.env();
}
}  // namespace

OutputFile::OutputFile(Store& store, std::string name, int create_sub_code, int write_sub_code)
    : OutputFile(env_for_writing(store, name), store.host(), store.dir(), name, create_sub_code,
                 write_sub_code) {}

OutputFile::~OutputFile() = default;  // an uncommitted file is removed by its close

RunError OutputFile::write_failure(const IoStatus& failed) const {
  return write_error(name_, failed.code, write_sub_code_);
}

void OutputFile::write(std::string_view bytes) {
  // The buffer is flushed first so that bytes keep their order, even when a large piece then
  // bypasses it.
  if (buffer_.size() + bytes.size() > kBlock) {
    flush();
    if (bytes.size() >= kBlock) return write_out(bytes.data(), bytes.size());
  }
  buffer_.append(bytes);
}

void OutputFile::flush() {
  write_out(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void OutputFile::write_out(const char* data, size_t size) {
  // A failed write gives back the part it wrote before the error is shown, as a table's
  // failed flush does: on a full disk that room is what lets the error reach an error
  // output on the same disk. Retry writes the whole block again.
  retry_io(
      host_,
      [&] {
        const IoStatus written = file_.try_write(offset_, data, size);
        if (!written.ok()) env_.truncate(file_.fd(), offset_);
        return written;
      },
      [&](const IoStatus& failed) { return write_failure(failed); });
  offset_ += int64_t(size);
}

void OutputFile::commit() {
  // A second commit does nothing, because the first one closed the file.
  if (!file_.is_open()) return;
  flush();
  file_.commit(host_, [&](const IoStatus& failed) { return write_failure(failed); });
  file_.close();
}

void OutputFile::adopt(int fd, std::filesystem::path scratch, int64_t size) {
  buffer_.clear();
  file_ = ScratchFile(env_, fd, dir_ / name_, std::move(scratch));
  offset_ = size;
}

void OutputFile::commit_together(std::initializer_list<OutputFile*> files) {
  for (OutputFile* f : files) f->finish();
  std::vector<std::filesystem::path> old(files.size());  // where each old file waits; empty: none
  const auto put_back = [&] {
    size_t i = 0;
    for (OutputFile* f : files) {
      if (!old[i].empty()) f->env_.rename(old[i], f->dir_ / f->name_);
      ++i;
    }
  };
  size_t i = 0;
  try {
    for (OutputFile* f : files) {
      if (i + 1 == files.size()) break;  // the last replaces its old file in one rename
      const std::filesystem::path path = f->dir_ / f->name_;
      struct stat st {};
      std::filesystem::path& aside = old[i++];
      if (f->env_.stat(kNoDirectory, path, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      retry_io(
          f->host_,
          [&] {
            const int fd = create_scratch(f->env_, path, O_WRONLY, &aside);
            if (fd < 0) return IoStatus::failed("open");
            f->env_.close(fd);
            if (f->env_.rename(path, aside) == 0) return IoStatus::success();
            const IoStatus failed = IoStatus::failed("rename");
            f->env_.unlink(aside);
            aside.clear();
            return failed;
          },
          [&](const IoStatus& failed) { return f->write_failure(failed); });
    }
  } catch (...) {
    put_back();
    throw;
  }
  size_t committed = 0;
  try {
    for (OutputFile* f : files) {
      f->commit();
      ++committed;
    }
  } catch (...) {
    i = 0;
    for (OutputFile* f : files) {
      if (i < committed && old[i].empty()) f->env_.unlink(f->dir_ / f->name_);
      ++i;
    }
    put_back();
    throw;
  }
  i = 0;
  for (OutputFile* f : files) {
    if (!old[i].empty()) f->env_.unlink(old[i]);
    ++i;
  }
}

}  // namespace hl
