#include "app/run.h"

#include <span>
#include <string_view>

#include "chisq/chisq_stage.h"
#include "maps/maps_stage.h"
#include "matrix/matrix_stage.h"
#include "platform/base/trace.h"
#include "platform/stage/stage.h"
#include "platform/store/catalogue.h"
#include "prep/prep_stage.h"
#include "similarity/similarity_stage.h"
#include "values/number.h"

namespace hl {

namespace {

constexpr int kDecimalsAtStart = 2;

/// The files with one row or line per title that a run without them (hl run --tables
/// words) removes, each after the last step that reads it; whatever is left goes at the
/// end of the run, however it ends.
constexpr std::string_view kAfterMatrix[] = {catalogue::kTitles, catalogue::kSearchTitles,
                                             catalogue::kTitleCopy};
constexpr std::string_view kAfterCosinePass[] = {catalogue::kMatrixText};
constexpr std::string_view kAfterChisq[] = {catalogue::kChisq, catalogue::kExpected,
                                            catalogue::kDifferences, catalogue::kTfidf};
// matrix2.dbf gives the ratio run its fields' structure.
constexpr std::string_view kAfterRatioPass[] = {catalogue::kRatios, catalogue::kRatiosCopy,
                                                catalogue::kRatioText, catalogue::kMatrixCopy};
// The ratio run's maps take the word frequencies from matrix.dbf.
constexpr std::string_view kAfterRatioMaps[] = {catalogue::kMatrix};

/// One step of the run: a stage, the run of the similarity pass it works on, and the
/// per-title files no later step reads.
struct Step {
  StageEnd (*stage)(StageRun&);
  const catalogue::PassRun* pass;
  std::span<const std::string_view> spent;
  void (*then)(StageRun&) = nullptr;  ///< work begun after the stage, for a later one
};

/// The stages in their order. The chi-square stage ends the run unless the user asks for
/// the observed/expected routine, whose pass and maps follow.
constexpr Step kSteps[] = {
    {run_prep, nullptr, {}},
    {run_matrix, nullptr, kAfterMatrix, start_early_statistics},
    {run_similarity, &catalogue::kCosineRun, kAfterCosinePass},
    {run_maps, &catalogue::kCosineRun, {}},
    {run_chisq, nullptr, kAfterChisq},
    {run_similarity, &catalogue::kRatioRun, kAfterRatioPass},
    {run_maps, &catalogue::kRatioRun, kAfterRatioMaps},
};

void remove_files(const Store& store, std::span<const std::string_view> files) {
  for (std::string_view file : files) store.remove_file(file);
}

void remove_every_spent_file(const Store& store) {
  for (const Step& step : kSteps) remove_files(store, step.spent);
}

/// The whole run, each stage to its end before the next begins, up to the first that
/// ends the run. Every stage closes the tables it opened: their handles end with it.
/// False after the zero-column stop (the similarity stage of the cosine run stopping),
/// with the words that occur in no title in `report`.
bool run_stages(Store& store, Console& console, const RunOptions& options, RunReport& report) {
  HL_ROUTINE("HL");
  set_decimals_setting(kDecimalsAtStart);
  console.clear();

  // The DL and Pajek writers share one open file, which the end of the run closes.
  PrintOutput print;
  StageRun run{store, console, print};
  run.word_file = options.word_file;
  run.keep_title_tables = options.keep_title_tables;
  run.routine_declined = options.routine_declined;
  run.line_bytes = options.keep_title_tables ? catalogue::kTitleWidth : options.line_bytes;
  bool complete = true;
  try {
    for (const Step& step : kSteps) {
      run.pass = step.pass;
      const StageEnd end = step.stage(run);
      if (end == StageEnd::kStop) {
        complete = !(step.stage == run_similarity && step.pass == &catalogue::kCosineRun);
        // The missing words are read from matrix.dbf before it may go.
        if (!complete) report.missing_words = find_missing_words(store, run.counts.get(), run.count_fields);
        break;
      }
      if (!options.keep_title_tables) remove_files(store, step.spent);
      if (step.then != nullptr) step.then(run);
    }
  } catch (...) {
    report.titles = run.titles;
    if (!options.keep_title_tables) remove_every_spent_file(store);
    throw;
  }
  report.titles = run.titles;
  if (!options.keep_title_tables) remove_every_spent_file(store);
  print.close();
  return complete;
}

}  // namespace

int run_hl(const std::filesystem::path& dir, Console& console, const RunOptions& options,
           RunReport* report) {
  return run_hl(dir, console, default_store_env(), options, report);
}

int run_hl(const std::filesystem::path& dir, Console& console, StoreEnv& env,
           const RunOptions& options, RunReport* report) {
  RunReport unused;
  RunReport& found = report != nullptr ? *report : unused;
  // The store lives inside the try block, so every table is closed before the status returns.
  try {
    Store store(dir, console, env);
    store.hold_directory();  // one run at a time in a directory
    if (!run_stages(store, console, options, found)) {
      found.stopped = true;
      return kRunStopped;
    }
  } catch (const RunCancelled&) {
    found.cancelled = true;
    return 0;
  } catch (const RunQuit&) {
    return 1;
  }
  return console.width_defaults().total > 0 ? kRunWithWidthDefaults : 0;
}

}  // namespace hl
