#include "app/run.h"

#include "app/input_preparation.h"
#include "chisq/chisq_stage.h"
#include "maps/map_files.h"
#include "platform/store/table.h"
#include "platform/base/trace.h"
#include "similarity/cosine_stage.h"
#include "values/number.h"

namespace hl {

namespace {

constexpr int kDecimalsAtStart = 2;

/// The whole run, each stage to its end before the next begins. Every stage closes the
/// tables it opened; closing all of them again between stages guards the next one.
/// False after the zero-column stop.
bool run_stages(Store& store, Console& console, const RunOptions& options) {
  HL_ROUTINE("HL");
  store.close_all();
  set_decimals_setting(kDecimalsAtStart);
  console.clear();

  prepare_input(store, console, options.word_file);

  // The DL and Pajek writers share one open file, which the end of the run closes.
  PrintOutput print;
  const bool complete = run_cosine(store, console, print) == StageEnd::kNormal;
  if (complete) {
    write_map_files(store, similarity_map_files());
    run_chisq(store, console, print);
  }
  print.close();
  store.close_all();
  return complete;
}

}  // namespace

int run_hl(const std::filesystem::path& dir, Console& console, const RunOptions& options,
           RunReport* report) {
  RunReport unused;
  RunReport& found = report != nullptr ? *report : unused;
  // The store lives inside the try block, so every table is closed before the status returns.
  try {
    Store store(dir, console);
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
