// The inner state of Table and Store, shared by table.cpp and store.cpp.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/directory_env.h"
#include "platform/store/record_file.h"
#include "platform/store/table.h"

namespace hl {

/// The walk of an active index: record numbers in key order, and each record's place.
struct KeyOrder {
  std::vector<int64_t> recnos;
  std::vector<int64_t> place;  ///< place[recno - 1] = index into recnos
};

/// A file's identity, to tell whether an open table is it.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

struct Table::Impl {
  Impl(Store& store, std::string name, RecordFile file, FileId id)
      : store(&store), name(std::move(name)), file(std::move(file)), id(id) {}

  /// Every few hundred row operations: lets the cancel key through.
  void tick() {
    if ((++operations & 0xFF) == 0) file.host().poll_cancel();
  }

  Store* store;
  std::string name;
  RecordFile file;
  FileId id;
  int64_t recno = 1;
  bool at_end = true;
  std::optional<KeyOrder> order;
  int64_t order_place = 0;
  int index_field = 0;
  std::string ntx_name;
  Table* child = nullptr;
  bool moving_child = false;
  uint32_t operations = 0;
};

struct Store::Impl {
  std::filesystem::path dir;
  Store* owner = nullptr;
  Host* host = nullptr;
  std::unique_ptr<DirectoryEnv> directory_env;  ///< the given access, through the held directory
  StoreEnv* env = nullptr;                       ///< directory_env
  std::vector<Table*> open_tables;  ///< in the order they were opened
  bool hold_directory = false;
  bool reading_only = false;  ///< tables open for reading, as they are
  int directory_fd = -1;  ///< the locked directory, once taken

  /// Takes the directory's lock before the first change to `name` (a table name, or a
  /// file name for removal), when the store holds its directory; while another run has
  /// it, shows the create error (or the open error, `opening`) of `name` as in use.
  /// False when the user gave an open up (Default).
  bool claim_directory(const std::string& name, bool opening);

  /// The open table that is the file at `path`; nullptr when none.
  Table* table_holding(const std::filesystem::path& path) const;
  /// A new empty table file with `layout`, not yet open as a table. A file an open table
  /// holds shows the create error with the in-use code.
  RecordFile create_file(const std::string& name, const DbfLayout& layout);
  /// Reads every record of the table `name` (flag included), in record order: through
  /// its open table when there is one, else by opening it. False when the user gave it up.
  bool scan_table(const std::string& name,
                  const std::function<void(const DbfLayout&)>& layout,
                  const std::function<void(const char*, int64_t, int64_t)>& chunk);
  /// The name of a table as shown in messages: ".dbf" added to a bare name.
  static std::string table_name(std::string_view name);
  TableHandle install(std::string name, RecordFile file);
  /// Forgets a closing table: out of the open tables, and no relation leads to it.
  void forget(Table* table);
};

/// The identity of the open file `fd`.
FileId file_id_of(StoreEnv& env, int fd);
/// The identity of the file at `path`; nullopt when there is none.
std::optional<FileId> file_id_at(StoreEnv& env, const std::filesystem::path& path);

}  // namespace hl
