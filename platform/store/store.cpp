// The Store: the working directory, its open tables, and the file-level operations
// (create, open, read a whole closed table) that they share; and the TableHandle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "platform/store/io_status.h"
#include "platform/store/scratch_file.h"
#include "platform/store/structure_table.h"
#include "platform/store/table.h"
#include "platform/store/table_impl.h"

namespace hl {

FileId file_id_of(StoreEnv& env, int fd) {
  struct stat st {};
  if (env.fstat(fd, &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

std::optional<FileId> file_id_at(StoreEnv& env, const std::filesystem::path& path) {
  struct stat st {};
  if (env.stat(kNoDirectory, path, &st, 0) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

namespace {

bool has_extension(std::string_view name) {
  size_t slash = name.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return base.find('.') != std::string_view::npos;
}

// Opens an existing table; nullopt when the user gave it up on the error screen.
// With `as_it_is`, for reading only and never repaired.
std::optional<RecordFile> open_record_file(StoreEnv& env, Host& host,
                                           const std::filesystem::path& path,
                                           const std::string& name, bool as_it_is) {
  std::optional<RecordFile> records;
  retry_io(
      host,
      [&] {
        std::optional<TableFile> file = TableFile::open(env, host, path, name, as_it_is);
        if (!file) return IoStatus::success();  // given up on its own error screen
        std::optional<RecordFile> read = RecordFile::open(std::move(*file), as_it_is);
        if (!read) return IoStatus::failed("decode_header", -1);
        records.emplace(std::move(*read));
        return IoStatus::success();
      },
      [&](const IoStatus&) { return open_error(name, 0); });  // not a table this store reads
  return records;
}

}  // namespace

std::string Store::Impl::table_name(std::string_view name) {
  std::string out(name);
  if (!has_extension(name)) out += ".dbf";
  return out;
}

Table* Store::Impl::table_holding(const std::filesystem::path& path) const {
  std::optional<FileId> id = file_id_at(*env, path);
  if (!id) return nullptr;
  for (Table* table : open_tables)
    if (table->impl_->id == *id) return table;
  return nullptr;
}

bool Store::Impl::claim_directory(const std::string& name, bool opening) {
  if (!hold_directory || directory_fd >= 0) return true;
  int fd = -1;
  const bool held = retry_io(
      *host,
      [&] {
        fd = env->open(dir, O_RDONLY | O_DIRECTORY);
        if (fd < 0) return IoStatus::failed("open");
        if (env->lock(fd) == 0) return IoStatus::success();
        const IoStatus failed = IoStatus::failed("flock");
        env->close(fd);
        return failed;
      },
      [&](const IoStatus& failed) {
        const bool busy = failed.code == EWOULDBLOCK || failed.code == EAGAIN;
        // Another run's lock stands for no file of its own: the error names our first file.
        const int code = busy ? 0 : failed.code;
        RunError error = opening ? open_error(name, code) : create_error(name, code);
        return busy ? in_use(error) : error;
      });
  if (!held) return false;
  directory_fd = fd;
  directory_env->hold(fd);  // every name from now on through the locked directory
  // No other run works in the directory while this one holds it: a scratch file there is
  // one a killed run left behind, and goes. Where the names cannot be listed they stay.
  std::vector<std::string> names;
  if (directory_env->base().list(fd, &names) == 0)
    for (const std::string& name : names)
      if (is_scratch_name(name)) directory_env->base().unlink(fd, name);
  return true;
}

RecordFile Store::Impl::create_file(const std::string& name, const DbfLayout& layout) {
  const std::filesystem::path path = dir / name;
  claim_directory(name, false);
  // An open table is in use, as it would be for another process.
  retry_io(
      *host,
      [&] { return table_holding(path) != nullptr ? IoStatus::failed("flock", EWOULDBLOCK) : IoStatus{}; },
      [&](const IoStatus&) { return in_use(create_error(name, 0)); });
  return RecordFile::create(TableFile::create(*env, *host, path, name), layout);
}

bool Store::Impl::scan_table(const std::string& name,
                             const std::function<void(const DbfLayout&)>& layout,
                             const std::function<void(const char*, int64_t, int64_t)>& chunk) {
  const std::filesystem::path path = dir / name;
  if (Table* table = table_holding(path)) {
    RecordFile& file = table->impl_->file;
    layout(file.layout());
    file.scan(chunk);
    return true;
  }
  std::optional<RecordFile> file = open_record_file(*env, *host, path, name, reading_only);
  if (!file) return false;
  layout(file->layout());
  file->scan(chunk);
  return true;
}

TableHandle Store::Impl::install(std::string name, RecordFile file) {
  FileId id = file_id_of(*env, file.fd());
  auto impl = std::make_unique<Table::Impl>(*owner, std::move(name), std::move(file), id);
  TableHandle handle(std::unique_ptr<Table>(new Table(std::move(impl))));
  open_tables.push_back(handle.get());
  handle->go_top();
  return handle;
}

void Store::Impl::forget(Table* table) {
  for (Table* other : open_tables)
    if (other->impl_->child == table) other->impl_->child = nullptr;
  std::erase(open_tables, table);
}

TableHandle& TableHandle::operator=(TableHandle&& other) noexcept(false) {
  if (this != &other) {
    close();
    table_ = std::move(other.table_);
  }
  return *this;
}

TableHandle::~TableHandle() noexcept(false) {
  // Unwinding: no error screen now; the file stays as it was last flushed.
  if (std::uncaught_exceptions() > 0)
    release();
  else
    close();
}

void TableHandle::close() {
  if (!table_) return;
  table_->flush();  // shows a write error while the user can still retry
  release();
}

void TableHandle::release() {
  if (!table_) return;
  table_->impl_->store->impl_->forget(table_.get());
  table_.reset();
}

Store::Store(std::filesystem::path dir, Host& host)
    : Store(std::move(dir), host, default_store_env()) {}

Store::Store(std::filesystem::path dir, Host& host, StoreEnv& env)
    : impl_(std::make_unique<Impl>()) {
  impl_->dir = std::move(dir);
  impl_->host = &host;
  impl_->directory_env = std::make_unique<DirectoryEnv>(env, impl_->dir);
  impl_->env = impl_->directory_env.get();
  impl_->owner = this;
}

Store::~Store() {
  if (impl_->directory_fd >= 0) impl_->env->close(impl_->directory_fd);  // and its lock
}

void Store::hold_directory() { impl_->hold_directory = true; }

void Store::open_for_reading_only() { impl_->reading_only = true; }

void Store::claim_directory(std::string_view file, bool reading) {
  impl_->claim_directory(std::string(file), reading);
}

const std::filesystem::path& Store::dir() const { return impl_->dir; }
Host& Store::host() const { return *impl_->host; }

std::filesystem::path Store::table_path(std::string_view name) const {
  return impl_->dir / Impl::table_name(name);
}

TableHandle Store::create_structure(std::string_view name) {
  return create(name, structure_fields());
}

TableHandle Store::create(std::string_view name, const std::vector<FieldDef>& fields) {
  DbfLayout layout = make_layout(fields);
  std::string file_name = Impl::table_name(name);
  RecordFile file = impl_->create_file(file_name, layout);
  return impl_->install(std::move(file_name), std::move(file));
}

TableHandle Store::create_from(std::string_view name, std::string_view structure_name) {
  std::vector<FieldDef> fields;
  int name_at = 0, type_at = 0, len_at = 0, dec_at = 0;
  std::vector<FieldDef> source_fields;
  std::vector<size_t> offsets;
  size_t length = 1;
  auto field_text = [&](const char* record, int n) -> std::string_view {
    if (n == 0) return {};
    return {record + offsets[size_t(n - 1)], size_t(source_fields[size_t(n - 1)].width)};
  };
  impl_->scan_table(
      Impl::table_name(structure_name),
      [&](const DbfLayout& layout) {
        source_fields = layout.fields;
        offsets = layout.offsets;
        length = layout.record_length;
        name_at = layout.field_number(kFieldNameField);
        type_at = layout.field_number(kFieldTypeField);
        len_at = layout.field_number(kFieldLenField);
        dec_at = layout.field_number(kFieldDecField);
      },
      [&](const char* records, int64_t, int64_t n) {
        for (int64_t i = 0; i < n; ++i) {
          const char* record = records + size_t(i) * length;
          std::optional<FieldDef> field =
              field_from_structure_row(field_text(record, name_at), field_text(record, type_at),
                                       field_text(record, len_at), field_text(record, dec_at));
          if (!field) throw std::invalid_argument("structure row with an unknown field type");
          fields.push_back(std::move(*field));
        }
      });
  return create(name, fields);
}

TableHandle Store::open(std::string_view name) {
  std::string file_name = Impl::table_name(name);
  const std::filesystem::path path = impl_->dir / file_name;
  if (impl_->table_holding(path) != nullptr) return {};  // held by another handle
  if (!impl_->claim_directory(file_name, true)) return {};
  std::optional<RecordFile> file = open_record_file(*impl_->env, *impl_->host, path, file_name, impl_->reading_only);
  if (!file) return {};
  return impl_->install(std::move(file_name), std::move(*file));
}

int Store::open_tables() const { return int(impl_->open_tables.size()); }

StoreEnv& Store::env() const { return *impl_->env; }

bool Store::file_exists(std::string_view file) const {
  // A file that cannot be looked up is not taken for absent: the open error says why, and
  // its Default gives the file up.
  bool exists = false;
  retry_io(
      *impl_->host,
      [&] {
        struct stat st {};
        exists = impl_->env->stat(kNoDirectory, impl_->dir / file, &st, 0) == 0;
        if (exists || errno == ENOENT || errno == ENOTDIR) return IoStatus::success();
        return IoStatus::failed("stat");
      },
      [&](const IoStatus& failed) { return open_error(std::string(file), failed.code); });
  return exists;
}

void Store::remove_file(std::string_view file) const {
  const std::string name(file);
  const std::filesystem::path path = impl_->dir / file;
  impl_->claim_directory(name, false);
  // The file goes to make room for a new one of its name, so a write-protected file stops
  // the removal with the create error: it is the user's, never ours to delete. A directory
  // of that name is not removed either (unlink, not remove); the create shows why.
  retry_io(
      *impl_->host,
      [&] {
        const int code = replace_check(*impl_->env, path);
        if (code != 0 && code != EISDIR) return IoStatus::failed("replace_check", code);
        if (impl_->env->unlink(path) == 0 || errno == ENOENT || errno == EISDIR)
          return IoStatus::success();
        return IoStatus::failed("unlink");
      },
      [&](const IoStatus& failed) { return create_error(name, failed.code); });
}

}  // namespace hl
