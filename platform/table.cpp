// Placeholder until the table store lands: every operation fails loudly.
#include "platform/table.h"

#include <stdexcept>

namespace hl {

namespace {
// Gives Table and Store definitions to link against, with the table operations throwing
// std::logic_error through this one helper. A Store can still be built and asked for its directory
// and host, and at, close and close_all return quietly, so setting up and closing down work
// without a table. [[noreturn]] lets members that return a reference or a value end in this call
// without a return statement.
[[noreturn]] void missing() { throw std::logic_error("table store not built yet"); }
}  // namespace

struct Table::Impl {};
// Backs dir() and host(). The host pointer is borrowed, so the Host must outlive the Store.
struct Store::Impl {
  std::filesystem::path dir;
  Host* host;
};

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, after Impl is defined, since std::unique_ptr needs the complete type to delete
// it.
Table::~Table() = default;
const std::string& Table::name() const { missing(); }
Store& Table::store() const { missing(); }
Host& Table::host() const { missing(); }
int Table::field_count() const { missing(); }
const FieldDef& Table::field(int) const { missing(); }
std::string Table::field_name(int) const { missing(); }
int Table::field_number(std::string_view) const { missing(); }
int64_t Table::row_count() const { missing(); }
int64_t Table::recno() const { missing(); }
bool Table::eof() const { missing(); }
bool Table::deleted() const { missing(); }
void Table::go_top() { missing(); }
void Table::go_bottom() { missing(); }
void Table::go_to(int64_t) { missing(); }
void Table::skip(int64_t) { missing(); }
void Table::append_blank() { missing(); }
std::string_view Table::get(int) const { missing(); }
std::string_view Table::get(std::string_view) const { missing(); }
void Table::put(int, std::string_view) { missing(); }
void Table::put(std::string_view, std::string_view) { missing(); }
void Table::mark_deleted() { missing(); }
void Table::pack() { missing(); }
void Table::evaluate(const std::function<void()>&, const std::function<bool()>&) { missing(); }
void Table::copy_to(std::string_view) { missing(); }
void Table::append_from(std::string_view) { missing(); }
void Table::write_structure(std::string_view) { missing(); }
void Table::index_on_upper(int, std::string_view) { missing(); }
void Table::clear_order() { missing(); }
void Table::set_relation(Table*) { missing(); }
void Table::flush() { missing(); }

// The braces build the aggregate first and make_unique then moves it, so Impl needs no constructor
// of its own.
Store::Store(std::filesystem::path dir, Host& host)
    : impl_(std::make_unique<Impl>(Impl{std::move(dir), &host})) {}
Store::~Store() = default;
const std::filesystem::path& Store::dir() const { return impl_->dir; }
Host& Store::host() const { return *impl_->host; }
std::filesystem::path Store::table_path(std::string_view) const { missing(); }
Table& Store::create_structure(int, std::string_view) { missing(); }
Table& Store::create_from(int, std::string_view, std::string_view) { missing(); }
Table& Store::create(int, std::string_view, const std::vector<FieldDef>&) { missing(); }
Table* Store::open(int, std::string_view) { missing(); }
// Null for whatever number is asked; open throws, so no number ever gets a table.
Table* Store::at(int) const { return nullptr; }
// Accepts any number without throwing, so callers can close unconditionally.
void Store::close(int) {}
void Store::close_all() {}
bool Store::file_exists(std::string_view) const { missing(); }
void Store::remove_file(std::string_view) const { missing(); }

}  // namespace hl
