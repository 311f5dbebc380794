// What every stage of a run is given, and how it ends. Each stage folder has one entry
// point of this shape, StageEnd run_<folder>(StageRun&); the driver (app/run.cpp) calls
// them in order and stops at the first kStop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/stage/data_rows.h"
#include "platform/stage/print_output.h"
#include "platform/store/catalogue.h"
#include "platform/store/occurrence_list.h"
#include "platform/store/table.h"

namespace hl {

enum class StageEnd {
  kNormal,  ///< the next stage follows
  kStop,    ///< the run ends here, normally (a stop screen, a routine not asked for)
};

/// Work that a later stage needs and that may start early, on other cores, while the
/// stages between run; the stage that takes it knows its type. Ending it waits for it.
class EarlyWork {
 public:
  virtual ~EarlyWork() = default;
};

/// The working directory's store, the console, the print output the network writers
/// share to the end of the run, and what one stage hands the next.
struct StageRun {
  Store& store;
  Console& console;
  PrintOutput& print;
  /// The run of the similarity pass that the similarity and maps stages work on.
  const catalogue::PassRun* pass = nullptr;
  /// The titles kept by the input preparation: the rows of the occurrence matrix.
  int64_t titles = 0;
  /// A word file named beforehand (hl run --words): read as it is named, whatever was
  /// typed at the prompt.
  std::optional<std::filesystem::path> word_file{};
  /// False in a run that keeps no table with one row per title: a table no stage reads
  /// afterwards gets no rows.
  bool keep_title_tables = true;
  /// The observed/expected routine answered n beforehand (hl run without --routine).
  bool routine_declined = false;
  /// The bytes of a title line that are counted (hl run --tables words --line-bytes).
  size_t line_bytes = catalogue::kTitleWidth;
  /// The word file the input preparation read, as named.
  std::string word_file_read{};
  /// The one count of the titles, from the occurrence matrix stage on: every word-level
  /// result is made from it.
  std::shared_ptr<OccurrenceList> counts{};
  /// The fields of matrix.dbf, one per word, whether or not the run writes the table.
  std::vector<FieldDef> count_fields{};
  /// The word statistics of the chi-square stage, begun right after the count.
  std::unique_ptr<EarlyWork> early_statistics{};
  /// In a run that writes no table with a row per title: the data table of the next pass
  /// (the ratios of the observed/expected routine), made on the fly, and its fields.
  std::unique_ptr<DataRows> made_rows{};
  std::vector<FieldDef> made_fields{};
};

}  // namespace hl
