#include "app/run.h"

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

/// One step of the run: a stage, and the run of the similarity pass it works on.
struct Step {
  StageEnd (*stage)(StageRun&);
  const catalogue::PassRun* pass;
};

/// The stages in their order. The chi-square stage ends the run unless the user asks for
/// the observed/expected routine, whose pass and maps follow.
constexpr Step kSteps[] = {
    {run_prep, nullptr},
    {run_matrix, nullptr},
    {run_similarity, &catalogue::kCosineRun},
    {run_maps, &catalogue::kCosineRun},
    {run_chisq, nullptr},
    {run_similarity, &catalogue::kRatioRun},
    {run_maps, &catalogue::kRatioRun},
};

/// The whole run, each stage to its end before the next begins, up to the first that
/// ends the run. Every stage closes the tables it opened: their handles end with it.
/// False after the zero-column stop (the similarity stage of the cosine run stopping).
bool run_stages(Store& store, Console& console, const RunOptions& options) {
  HL_ROUTINE("HL");
  set_decimals_setting(kDecimalsAtStart);
  console.clear();

  // The DL and Pajek writers share one open file, which the end of the run closes.
  PrintOutput print;
  StageRun run{store, console, print};
  run.word_file = options.word_file;
  bool complete = true;
  for (const Step& step : kSteps) {
    run.pass = step.pass;
    if (step.stage(run) == StageEnd::kStop) {
      complete = !(step.stage == run_similarity && step.pass == &catalogue::kCosineRun);
      break;
    }
  }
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
    if (!run_stages(store, console, options)) {
      found.stopped = true;
      found.missing_words = find_missing_words(store);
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
