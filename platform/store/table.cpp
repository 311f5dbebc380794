// Table: movement, fields, and the whole-table operations of one open table.
#include "platform/store/table.h"

#include <cstring>
#include <stdexcept>

#include "platform/formats/dbf_format.h"
#include "platform/store/field_copy.h"
#include "platform/formats/ntx.h"
#include "platform/store/structure_table.h"
#include "platform/store/table_impl.h"

namespace hl {

namespace {

// Builds the key expression passed to ntx_file: a field CITY gives upper(city). Only A to Z are
// lowered; digits and underscores stay.
std::string key_expression(const FieldDef& field) {
  std::string name = field.name;
  for (char& c : name) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return "upper(" + name + ")";
}

// Rows added at the end join an active key walk at its end, up to record `count`.
void join_walk(std::optional<KeyOrder>& order, int64_t count) {
  // place has one entry per record already in the walk, so its size plus one is the first new
  // record. With 5 entries and a count of 7, records 6 and 7 join at places 5 and 6, whatever
  // their keys; only build_index sorts them in.
  if (!order) return;
  for (int64_t recno = int64_t(order->place.size()) + 1; recno <= count; ++recno) {
    order->place.push_back(int64_t(order->recnos.size()));
    order->recnos.push_back(recno);
  }
}

}  // namespace

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Table::~Table() = default;

const std::string& Table::name() const { return impl_->name; }
Store& Table::store() const { return *impl_->store; }
Host& Table::host() const { return impl_->file.host(); }

int Table::field_count() const { return int(impl_->file.layout().fields.size()); }

// Field numbers start at 1. Other methods call this for its range check as well as for the
// definition.
const FieldDef& Table::field(int n) const {
  if (n < 1 || n > field_count()) throw std::out_of_range("no field " + std::to_string(n));
  return impl_->file.layout().fields[size_t(n - 1)];
}

std::string Table::field_name(int n) const {
  return (n < 1 || n > field_count()) ? std::string() : field(n).name;
}

int Table::field_number(std::string_view name) const {
  return impl_->file.layout().field_number(name);
}

int64_t Table::row_count() const { return impl_->file.count(); }
// At the end this is computed from the present row count, one past the last record.
int64_t Table::recno() const { return impl_->at_end ? row_count() + 1 : impl_->recno; }
bool Table::eof() const { return impl_->at_end; }

bool Table::deleted() const {
  // The first byte of a record holds its deletion mark; field data follows it.
  return !impl_->at_end && impl_->file.read(impl_->recno)[0] == dbf::kDeletedFlag;
}

// Ticks before moving. Code that has already ticked calls set_position directly, so that no cancel
// can come between its change and the move.
void Table::go_to(int64_t recno) {
  impl_->tick();
  set_position(recno);
}

// Every move ends here: the position is set, and a related table follows it.
void Table::set_position(int64_t recno) {
  Impl& t = *impl_;
  // Record 0, negative numbers and numbers past the last row all mean end of table; there is no
  // separate state for before the first row.
  t.at_end = recno < 1 || recno > row_count();
  t.recno = t.at_end ? row_count() + 1 : recno;
  if (t.order) {
    // At the end, order_place is one past the last place, so skip(-1) from there lands on the last
    // row of the walk.
    const auto& place = t.order->place;
    t.order_place = (!t.at_end && size_t(recno) <= place.size())
                        ? place[size_t(recno - 1)]
                        : int64_t(t.order->recnos.size());
  }
  if (t.child && !t.moving_child) {
    t.moving_child = true;  // a relation that loops back stops here
    t.child->go_to(t.at_end ? 0 : t.recno);  // end-of-table with its parent
    t.moving_child = false;
  }
}

void Table::go_top() {
  if (impl_->order) {
    skip_to_place(0);
  } else {
    go_to(1);
  }
}

void Table::go_bottom() {
  if (impl_->order) {
    skip_to_place(int64_t(impl_->order->recnos.size()) - 1);
  } else {
    go_to(row_count());
  }
}

// Counts places in the walk when an order is active, record numbers otherwise. Skipping back from
// the first row also ends at end of table, since place -1 or record 0 is out of range.
void Table::skip(int64_t rows) {
  if (impl_->order) {
    skip_to_place(impl_->order_place + rows);
  } else {
    go_to(recno() + rows);
  }
}

void Table::skip_to_place(int64_t place) {
  const auto& recnos = impl_->order->recnos;
  if (place < 0 || place >= int64_t(recnos.size())) {
    go_to(0);
  } else {
    go_to(recnos[size_t(place)]);
  }
}

void Table::append_blank() {
  Impl& t = *impl_;
  t.tick();  // before the row exists, so a cancel leaves no half-made row behind
  t.file.append();
  join_walk(t.order, row_count());
  set_position(row_count());
}

// Takes raw records laid end to end, deletion bytes included. The length check and the tick come
// before the write, so a rejected or cancelled call adds nothing; an empty call does not even move
// the position.
void Table::append_records(std::string_view records) {
  Impl& t = *impl_;
  const size_t length = t.file.layout().record_length;
  if (records.size() % length != 0) throw std::invalid_argument("not whole records");
  if (records.empty()) return;
  t.tick();
  t.file.append_records(records.data(), int64_t(records.size() / length));
  join_walk(t.order, row_count());
  set_position(row_count());
}

// Gives the whole raw record, deletion byte included, or the blank record at end of table.
std::string_view Table::record() const {
  const char* record = impl_->at_end ? impl_->file.blank() : impl_->file.read(impl_->recno);
  return {record, impl_->file.layout().record_length};
}

std::string_view Table::get(int n) const {
  const FieldDef& f = field(n);
  const char* record = impl_->at_end ? impl_->file.blank() : impl_->file.read(impl_->recno);
  return {record + impl_->file.layout().offsets[size_t(n - 1)], size_t(f.width)};
}

std::string_view Table::get(std::string_view name) const {
  int n = field_number(name);
  if (n == 0) throw std::out_of_range("no field " + std::string(name));
  return get(n);
}

// Stores text left-aligned, cut or padded with spaces to the field width: "AB" in a width of 4
// becomes "AB" and two spaces. A bad field number throws even at end of table, where a valid one
// does nothing.
void Table::put(int n, std::string_view text) {
  const FieldDef& f = field(n);
  if (impl_->at_end) return;
  char* at = impl_->file.write(impl_->recno) + impl_->file.layout().offsets[size_t(n - 1)];
  const size_t width = size_t(f.width);
  const size_t take = text.size() < width ? text.size() : width;
  std::memcpy(at, text.data(), take);
  std::memset(at + take, ' ', width - take);
}

// Writes from the start of field n on across the following fields, stopping at the end of the
// record. Nothing is padded, so bytes past the run keep their values.
void Table::put_run(int n, std::string_view bytes) {
  // Called only for its range check.
  field(n);
  if (impl_->at_end) return;
  const size_t offset = impl_->file.layout().offsets[size_t(n - 1)];
  const size_t room = impl_->file.layout().record_length - offset;
  char* at = impl_->file.write(impl_->recno) + offset;
  std::memcpy(at, bytes.data(), bytes.size() < room ? bytes.size() : room);
}

void Table::put(std::string_view name, std::string_view text) {
  int n = field_number(name);
  if (n == 0) throw std::out_of_range("no field " + std::string(name));
  put(n, text);
}

void Table::mark_deleted() {
  if (!impl_->at_end) impl_->file.write(impl_->recno)[0] = dbf::kDeletedFlag;
}

void Table::pack() {
  impl_->file.pack();
  impl_->id = file_id_of(*impl_->store->impl_->env, impl_->file.fd());  // the packed table is a new file
  // Packing can renumber records, which makes the old recnos and place stale, so the order is
  // rebuilt before go_top uses it.
  if (impl_->order) build_index();
  go_top();
}

// Visits rows in walk order, deleted ones included, and finishes at end of table. An empty
// condition accepts every row. The next skip starts from the current position, so an action that
// moves the table changes which rows follow.
void Table::evaluate(const std::function<void()>& action,
                     const std::function<bool()>& condition) {
  for (go_top(); !eof(); skip()) {
    if (!condition || condition()) action();
  }
}

// Copies records in blocks under the same layout, so deletion marks go along. It scans the file
// rather than the walk, leaving the key order and current position alone.
void Table::copy_to(std::string_view new_name) {
  if (field_count() == 0) return;
  Store::Impl& store = *impl_->store->impl_;
  std::string name = Store::Impl::table_name(new_name);
  RecordFile copy = store.create_file(name, impl_->file.layout());
  impl_->file.scan([&](const char* records, int64_t, int64_t n) {
    host().poll_cancel();
    copy.append_records(records, n);
  });
  copy.flush();
}

void Table::append_from(std::string_view source_name) {
  Store::Impl& store = *impl_->store->impl_;
  const DbfLayout& target = impl_->file.layout();
  struct Pair {
    const FieldDef* from;
    size_t from_offset;
    const FieldDef* to;
    size_t to_offset;
  };
  std::vector<Pair> pairs;
  std::string name = Store::Impl::table_name(source_name);
  DbfLayout source;
  bool appended = false;
  store.scan_table(
      name,
      [&](const DbfLayout& layout) {
        // Copied first because the pairs keep pointers into source.fields, which the row callback
        // uses after this one has returned.
        source = layout;
        for (size_t i = 0; i < target.fields.size(); ++i) {
          int from = source.field_number(target.fields[i].name);
          // A target field with no namesake in the source is skipped and keeps what append() put
          // there.
          if (from == 0) continue;
          pairs.push_back({&source.fields[size_t(from - 1)], source.offsets[size_t(from - 1)],
                           &target.fields[i], target.offsets[i]});
        }
      },
      [&](const char* records, int64_t, int64_t n) {
        // With no field in common, no rows are added at all.
        if (pairs.empty()) return;
        host().poll_cancel();
        for (int64_t i = 0; i < n; ++i) {
          const char* from = records + size_t(i) * source.record_length;
          char* to = impl_->file.append();
          to[0] = from[0];  // the deletion mark travels with the row
          for (const Pair& p : pairs)
            copy_field_value(*p.from, from + p.from_offset, *p.to, to + p.to_offset);
          appended = true;
        }
      });
  // The walk is extended once, after the scan; the position moves only if a row was added.
  join_walk(impl_->order, row_count());
  if (appended) go_to(row_count());
}

void Table::write_structure(std::string_view structure_name) {
  if (field_count() == 0) return;
  Store::Impl& store = *impl_->store->impl_;
  DbfLayout layout = make_layout(structure_fields());
  RecordFile structure = store.create_file(Store::Impl::table_name(structure_name), layout);
  for (const FieldDef& f : impl_->file.layout().fields) {
    StructureRow row = structure_row(f);
    char* record = structure.append();
    // Same order as structure_fields(), since the loop below matches texts to fields by index.
    const std::string_view texts[] = {row.name, row.type, row.length, row.decimals};
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      // Cut to the field width so that a long text cannot run into the next field.
      std::string_view text = texts[i].substr(0, size_t(layout.fields[i].width));
      std::memcpy(record + layout.offsets[i], text.data(), text.size());
    }
  }
  structure.flush();
}

void Table::index_on_upper(int field_number, std::string_view ntx_name) {
  // Done before any member changes, so a bad number leaves the present index settings intact.
  field(field_number);  // checks the number
  impl_->index_field = field_number;
  impl_->ntx_name = std::string(ntx_name);
  build_index();
  go_top();
}

// Reads every key, sorts them and writes the index file; the walk follows the new order.
void Table::build_index() {
  Impl& t = *impl_;
  const FieldDef& key_field = field(t.index_field);
  const size_t key_size = size_t(key_field.width);
  const size_t offset = t.file.layout().offsets[size_t(t.index_field - 1)];
  const size_t length = t.file.layout().record_length;
  // Worked out from row count and key width alone, before any key is read or the index file
  // created.
  if (ntx_file_size(uint64_t(row_count()), key_size) > ntx::kMaxFileSize)
    raise_quit_only(host(), too_large_error(t.ntx_name));
  std::string keys;
  // Keys lie end to end without separators, the key of record r starting at (r - 1) * key_size.
  keys.reserve(size_t(row_count()) * key_size);
  t.file.scan([&](const char* records, int64_t, int64_t n) {
    host().poll_cancel();
    for (int64_t i = 0; i < n; ++i) {
      const char* key = records + size_t(i) * length + offset;
      for (size_t j = 0; j < key_size; ++j) keys += ascii_upper(key[j]);
    }
  });
  KeyOrder order;
  order.recnos = ntx_key_order(keys, key_size);
  order.place.resize(order.recnos.size());
  // place is the inverse of recnos: recnos 3, 1, 2 give place 1, 2, 0, so record 3 comes first.
  for (size_t i = 0; i < order.recnos.size(); ++i)
    order.place[size_t(order.recnos[i] - 1)] = int64_t(i);
  std::string bytes = ntx_file(keys, key_size, order.recnos, key_expression(key_field));

  Store::Impl& store = *t.store->impl_;
  TableFile file = TableFile::create(*store.env, *store.host, store.dir / t.ntx_name, t.ntx_name);
  file.write(0, bytes.data(), bytes.size());
  file.commit();
  file.close();
  // Installed only after the file is written, so a failure before this keeps the previous walk.
  // order_place is not updated here; both callers follow with go_top.
  t.order = std::move(order);
}

// The current record stays; later moves go by record number, and pack no longer rebuilds the
// index.
void Table::clear_order() { impl_->order.reset(); }

// Null ends the relation, and so does passing the table itself. Otherwise the move to the current
// record brings the child into line at once.
void Table::set_relation(Table* child) {
  impl_->child = child == this ? nullptr : child;
  if (impl_->child) go_to(recno());
}

void Table::flush() { impl_->file.flush(); }

}  // namespace hl
