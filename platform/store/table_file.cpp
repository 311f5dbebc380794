#include "platform/store/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/store/io_status.h"

namespace hl {

namespace {

// A lock held by another process: the file is in use.
bool held_elsewhere(int err) { return err == EWOULDBLOCK || err == EAGAIN; }

// Whether the regular file at `path` is locked by another process or another store: such
// a table is in use and is not replaced. Symlinks and other kinds of file are not opened.
bool locked_at(StoreEnv& env, const std::filesystem::path& path) {
  struct stat st {};
  if (env.stat(kNoDirectory, path, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
    return false;
  int fd = env.open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool held = env.lock(fd) != 0 && held_elsewhere(errno);
  env.close(fd);  // gives our lock back, if we took it
  return held;
}

// The lock of a file just opened; on failure the file is closed and the status says why.
IoStatus take_lock(StoreEnv& env, int fd) {
  if (env.lock(fd) == 0) return IoStatus::success();
  const IoStatus failed = IoStatus::failed("flock");
  env.close(fd);
  return failed;
}

}  // namespace

TableFile::TableFile(StoreEnv& env, Host& host, std::string name, ScratchFile file)
    : env_(&env), host_(&host), name_(std::move(name)), file_(std::move(file)) {}

TableFile::TableFile(TableFile&& other) noexcept = default;
TableFile& TableFile::operator=(TableFile&& other) noexcept = default;
TableFile::~TableFile() = default;

void TableFile::close() noexcept { file_.close(); }

TableFile TableFile::create_beside(StoreEnv& env, Host& host, const std::filesystem::path& path,
                                   std::string name) {
  ScratchFile file;
  // Locked before it takes the name, so that no other run can open it in between.
  retry_io(
      host,
      [&] {
        IoStatus made = ScratchFile::create(env, path, O_RDWR, &file);
        if (!made.ok()) return made;
        if (env.lock(file.fd()) == 0) return made;
        const IoStatus failed = IoStatus::failed("flock");
        file.close();
        return failed;
      },
      [&](const IoStatus& failed) { return create_error(name, failed.code); });
  return TableFile(env, host, std::move(name), std::move(file));
}

TableFile TableFile::create(StoreEnv& env, Host& host, const std::filesystem::path& path,
                            std::string name) {
  bool busy = false;
  retry_io(
      host,
      [&] {
        const int code = replace_check(env, path);
        busy = code == 0 && locked_at(env, path);
        return code != 0 ? IoStatus::failed("replace_check", code)
                         : busy ? IoStatus::failed("flock", EWOULDBLOCK) : IoStatus::success();
      },
      [&](const IoStatus& failed) {
        RunError error = create_error(name, busy ? 0 : failed.code);
        return busy ? in_use(error) : error;
      });
  return create_beside(env, host, path, std::move(name));
}

std::optional<TableFile> TableFile::open(StoreEnv& env, Host& host,
                                         const std::filesystem::path& path, std::string name,
                                         bool reading_only) {
  int fd = -1;
  const bool opened = retry_io(
      host,
      [&] {
        fd = env.open(path, reading_only ? O_RDONLY : O_RDWR);
        return fd < 0 ? IoStatus::failed("open") : take_lock(env, fd);
      },
      [&](const IoStatus& failed) {
        RunError error = open_error(name, failed.code);
        return failed.call == std::string_view("flock") && held_elsewhere(failed.code)
                   ? in_use(error)
                   : error;
      });
  if (!opened) return std::nullopt;
  return TableFile(env, host, std::move(name), ScratchFile(env, fd, path, {}));
}

TableFile TableFile::replacement() { return create_beside(*env_, *host_, file_.path(), name_); }

void TableFile::commit() {
  file_.commit(*host_, [&](const IoStatus& failed) { return write_error(name_, failed.code); });
}

int TableFile::try_write(int64_t offset, const char* data, size_t size) {
  return file_.try_write(offset, data, size).code;
}

void TableFile::write(int64_t offset, const char* data, size_t size) {
  file_.write(*host_, offset, data, size,
              [&](const IoStatus& failed) { return write_error(name_, failed.code); });
}

void TableFile::read(int64_t offset, char* data, size_t size) {
  // Retry reads the whole range again; a file shorter than expected fails without a code.
  retry_io(
      *host_,
      [&] {
        for (size_t done = 0; done < size;) {
          const ssize_t n = env_->pread(fd(), data + done, size - done, offset + int64_t(done));
          if (n < 0) return IoStatus::failed("pread");
          if (n == 0) return IoStatus::failed("pread", -1);
          done += size_t(n);
        }
        return IoStatus::success();
      },
      [&](const IoStatus& failed) { return read_error(name_, failed.code < 0 ? 0 : failed.code); });
}

int TableFile::try_truncate(int64_t size) {
  return env_->truncate(fd(), size) == 0 ? 0 : errno;
}


int64_t TableFile::size() {
  int64_t s = -1;
  retry_io(
      *host_,
      [&] {
        s = env_->size(fd());
        return s >= 0 ? IoStatus::success() : IoStatus::failed("fstat");
      },
      [&](const IoStatus& failed) { return read_error(name_, failed.code); });
  return s;
}

}  // namespace hl
