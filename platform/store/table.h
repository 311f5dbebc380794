// The table store: dBASE III tables in a working directory.
//
// A Store owns the working directory. Creating or opening a table gives a TableHandle,
// the table's only owner: the table closes when its handle does, and no one else can
// close it. Tables open exclusively (also against other processes and other handles). Every failure to create, open, read or write goes to the Host's error
// screen; whatever ends the run, every table closed or flushed is a valid dBASE III file
// whose header matches its records.
//
// Threads: a Store, its tables and its StoreEnv belong to the thread that runs the stages.
// Other threads get plain data read out of them (the rows in the row pipeline's slots, the
// maps' word network) and give back plain data that this thread writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/host.h"
#include "platform/formats/field_def.h"
#include "platform/store/store_env.h"

namespace hl {

class Store;

/// Field numbers count from 1, as the table's own do. The cells of a row, side by side as
/// in the record (RowCells, CellRow, the contingency rows), count from 0 by their place in
/// the row; this is the one place where a cell's place becomes a field number.
constexpr int field_of_cell(int cell) { return cell + 1; }

/// An open table. Record numbers count from 1; a position outside 1..row_count() is
/// end-of-table, with recno() == row_count() + 1 and blank field values.
class Table {
 public:
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  /// File name as opened, e.g. "words.dbf".
  const std::string& name() const;
  Store& store() const;
  Host& host() const;

  int field_count() const;
  /// Field n, 1-based; n must be in 1..field_count().
  const FieldDef& field(int n) const;
  /// Name of field n; empty outside 1..field_count().
  std::string field_name(int n) const;
  /// 1-based number of the field of that name (any case); 0 when there is none.
  int field_number(std::string_view name) const;

  int64_t row_count() const;
  int64_t recno() const;
  bool eof() const;
  bool deleted() const;

  /// Movement in the current order (record order, or key order while an index is active).
  void go_top();
  void go_bottom();
  void go_to(int64_t recno);  ///< by record number, whatever the order
  void skip(int64_t rows = 1);

  /// Appends a blank row (spaces) at the end and makes it current.
  void append_blank();
  /// Appends whole records as they lie in the file, each one record long with its
  /// deletion flag first; the last becomes current. For writing a table row by row at
  /// full speed.
  void append_records(std::string_view records);

  /// The exact bytes of field n of the current row (its full width); spaces at end-of-table.
  std::string_view get(int n) const;
  std::string_view get(std::string_view name) const;
  /// The exact bytes of the current row, deletion flag first; spaces at end-of-table.
  std::string_view record() const;
  /// Writes field n of the current row: cut or padded with spaces. Ignored at end-of-table.
  void put(int n, std::string_view text);
  void put(std::string_view name, std::string_view text);
  /// Writes `bytes` over fields n, n+1, ... of the current row as they lie side by side in
  /// the record (a whole row of cells in one copy); bytes past the last field are dropped.
  /// Ignored at end-of-table.
  void put_run(int n, std::string_view bytes);

  void mark_deleted();
  /// Removes the marked rows; the rest keep their order, renumbered from 1. An open index
  /// is rebuilt (and its file rewritten). Positions on the first row. The live rows go to
  /// a new file that replaces the table once it is whole: until then a failure, Quit or
  /// the cancel key leaves the old table as it was.
  void pack();

  /// Every row from the first, in the current order: `action` where `condition` holds
  /// (always when it is empty). Ends at end-of-table.
  void evaluate(const std::function<void()>& action,
                const std::function<bool()>& condition = {});

  /// Copies all rows (marks kept) to a new closed table of the same structure.
  /// A table without fields copies nothing.
  void copy_to(std::string_view new_name);
  /// Appends all rows of a closed table, each field into the field of the same name,
  /// the others blank; source order, marks kept. No name in common: nothing.
  void append_from(std::string_view source_name);
  /// Writes this table's structure as a closed structure table; none without fields.
  void write_structure(std::string_view structure_name);

  /// Index on upper(field n): written as an NTX file, walks in key order from the first
  /// key (equal keys by record number); kept in order through pack().
  void index_on_upper(int field, std::string_view ntx_name);
  /// Back to record order.
  void clear_order();

  /// Moving this table puts `child` on the same record number (end-of-table with it).
  /// nullptr ends the relation.
  void set_relation(Table* child);

  /// Writes buffered rows and the header; the file is a valid table afterwards.
  void flush();

 private:
  friend class Store;
  friend class TableHandle;
  struct Impl;
  explicit Table(std::unique_ptr<Impl> impl);
  void set_position(int64_t recno);   ///< go_to without the cancel poll
  void skip_to_place(int64_t place);  ///< to a place in the key walk
  void build_index();                 ///< sorts the keys and writes the index file
  std::unique_ptr<Impl> impl_;
};

/// The one owner of an open table; empty when nothing was opened. Closing it (close(),
/// move-assignment or its end) flushes the table, showing a write error while the user
/// can still retry, and ends every relation into it. While an exception unwinds, it
/// closes quietly instead: the file stays as it was last flushed, a valid table. A
/// handle must close before its Store.
class TableHandle {
 public:
  TableHandle() = default;
  TableHandle(TableHandle&& other) noexcept = default;
  /// Closes the table held, then takes the other's.
  TableHandle& operator=(TableHandle&& other) noexcept(false);
  ~TableHandle() noexcept(false);

  Table* get() const { return table_.get(); }
  Table* operator->() const { return table_.get(); }
  Table& operator*() const { return *table_; }
  explicit operator bool() const { return table_ != nullptr; }

  /// Flushes and closes the table; nothing when empty.
  void close();

 private:
  friend class Store;
  explicit TableHandle(std::unique_ptr<Table> table) : table_(std::move(table)) {}
  void release();  ///< closes without flushing first
  std::unique_ptr<Table> table_;
};

/// The working directory and the tables open in it.
class Store {
 public:
  Store(std::filesystem::path dir, Host& host);
  /// A store whose file access goes through `env` (tests make calls fail there).
  Store(std::filesystem::path dir, Host& host, StoreEnv& env);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::filesystem::path& dir() const;
  Host& host() const;
  /// The file access every table and output file of this store goes through.
  StoreEnv& env() const;

  /// Makes this store the only one among the runs that writes in its directory: before
  /// the first table it creates, opens or removes, it locks the directory itself, which
  /// leaves no file behind, and holds it until the store closes. While another run holds
  /// it, that first table shows its create or open error with the in-use code. Off unless
  /// asked for, so that tests may open several stores in one directory.
  void hold_directory();
  /// From now on every table this store opens is opened for reading only and taken as it
  /// is: never cut to its count or recounted, and a table whose header does not match its
  /// file shows the header mismatch error. For the commands that read a run's tables.
  void open_for_reading_only();
  /// The same for a plain file that is about to be written in the directory, or, with
  /// `reading`, a file about to be read: a command that reads a run's files takes the lock
  /// before its first read, and another run's lock shows the open error of `file`.
  void claim_directory(std::string_view file, bool reading = false);
  /// The file of a table name: ".dbf" added to a bare name, relative to dir().
  std::filesystem::path table_path(std::string_view name) const;

  /// Creates an empty structure table (FIELD_NAME C10, FIELD_TYPE C1, FIELD_LEN N3,
  /// FIELD_DEC N3), replacing any file of that name.
  [[nodiscard]] TableHandle create_structure(std::string_view name);
  /// Creates a table from the rows of a structure table. A structure table without rows
  /// gives a table without fields.
  [[nodiscard]] TableHandle create_from(std::string_view name, std::string_view structure_name);
  /// Creates a table with the given fields, replacing any file of that name. A table
  /// another handle holds shows the create error with the in-use code.
  [[nodiscard]] TableHandle create(std::string_view name, const std::vector<FieldDef>& fields);
  /// Opens an existing table on its first row. Empty when the user gave the open up on
  /// the error screen (Default), or, silently, when another handle holds it.
  [[nodiscard]] TableHandle open(std::string_view name);
  /// How many tables are open: every stage leaves none.
  int open_tables() const;

  /// Plain file access in the working directory (names as given, no extension added).
  /// Whether the file is there; one that cannot be looked up shows the open error, whose
  /// Default takes it for absent.
  bool file_exists(std::string_view file) const;
  /// Removes a file to make room for a new one of its name; no error when absent, and a
  /// directory of the name stays. A write-protected file is kept and shows the create
  /// error (Retry or Quit), as does a removal that fails.
  void remove_file(std::string_view file) const;

 private:
  friend class Table;
  friend class TableHandle;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hl
