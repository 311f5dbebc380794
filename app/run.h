// The run driver: one pass from the introduction screen to the end of the last stage.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/missing_words.h"
#include "platform/console/console.h"
#include "platform/store/catalogue.h"
#include "platform/store/store_env.h"

namespace hl {

/// Exit statuses of a run beyond 0 (complete) and 1 (Quit or an error).
inline constexpr int kRunStopped = 3;           ///< stopped at a column that sums to zero
inline constexpr int kRunWithWidthDefaults = 4; ///< complete, with data width errors taken as Default

/// What a caller without screens decides beforehand.
struct RunOptions {
  /// The word file, used as it is named instead of the name built from the typed answer.
  std::optional<std::filesystem::path> word_file;
  /// False: the files with one row per title are removed as soon as no later stage reads
  /// them, and the chi-square tables that no stage reads get no rows.
  bool keep_title_tables = true;
  /// The observed/expected routine's question answered n beforehand.
  bool routine_declined = false;
  /// The bytes of a line that are counted; more than the title width only without the
  /// title tables.
  size_t line_bytes = catalogue::kTitleWidth;
};

/// What the run found, for the caller to report once the screens are gone.
struct RunReport {
  bool cancelled = false;
  bool stopped = false;
  int64_t titles = 0;  ///< the rows of the occurrence matrix
  std::vector<MissingWord> missing_words;  ///< after a stop
};

/// Runs hl in `dir`. Returns the exit status: 0 after a complete run and after the cancel
/// key, 1 after Quit on the error screen, kRunStopped after the zero-column stop,
/// kRunWithWidthDefaults when a data width error took Default. RunSignalled passes
/// through to the caller.
int run_hl(const std::filesystem::path& dir, Console& console, const RunOptions& options = {},
           RunReport* report = nullptr);
/// The same with every file reached through `env` (tests make its calls fail).
int run_hl(const std::filesystem::path& dir, Console& console, StoreEnv& env,
           const RunOptions& options = {}, RunReport* report = nullptr);

}  // namespace hl
