#include "platform/store/output_file.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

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
        const int err = replace_check(env_, path);
        if (err != 0) return IoStatus::failed("replace_check", err);
        return ScratchFile::create(env_, path, O_WRONLY, &file_);
      },
      [&](const IoStatus& failed) { return create_error(name_, failed.code, create_sub_code); });
}

namespace {
// The store's file access, once the store may write `name` in its directory.
StoreEnv& env_for_writing(Store& store, const std::string& name) {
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

}  // namespace hl
