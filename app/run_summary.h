// What `hl run` reports at its end, and the files it sees a run write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "platform/store/catalogue.h"
#include "app/run.h"
#include "platform/console/console.h"

#include "platform/store/store_env.h"

namespace hl {

/// The size and time of every regular file of a directory, by name.
struct DirectorySnapshot {
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
  };
  std::map<std::string, Entry> files;
};
DirectorySnapshot snapshot_directory(const std::filesystem::path& dir);

/// The files new or changed since `before`, with their sizes now.
std::map<std::string, std::uintmax_t> files_written(const DirectorySnapshot& before,
                                                   const DirectorySnapshot& after);

/// The record count a dBASE table's header states, read through `env`; -1 when the file
/// cannot be read or is no table.
int64_t table_records(StoreEnv& env, const std::filesystem::path& file);

struct RunSummary {
  int64_t titles = -1;  ///< rows of hl.dbf; -1 when not known
  int64_t words = -1;   ///< rows of words.dbf
  std::map<std::string, std::uintmax_t> written;
  std::uintmax_t estimate = 0;  ///< bytes, 0 when not made
  size_t line_bytes = catalogue::kTitleWidth;  ///< the bytes of a line counted
};

/// The summary: titles, words, the files written and their bytes beside the estimate, the
/// words that occur in no title, and the data width errors taken as Default by field.
void write_summary(std::ostream& out, const RunSummary& summary, const RunReport& report,
                   const WidthDefaults& defaults);

}  // namespace hl
