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
void run_stages(Store& store, Console& console) {
  HL_ROUTINE("HL");
  store.close_all();
  set_decimals_setting(kDecimalsAtStart);
  console.clear();

  prepare_input(store, console);

  // The DL and Pajek writers share one open file, which the end of the run closes.
  PrintOutput print;
  if (run_cosine(store, console, print) == StageEnd::kNormal) {
    write_map_files(store, similarity_map_files());
    run_chisq(store, console, print);
  }
  print.close();
  store.close_all();
}

}  // namespace

int run_hl(const std::filesystem::path& dir, Console& console) {
  return run_hl(dir, console, default_store_env());
}

int run_hl(const std::filesystem::path& dir, Console& console, StoreEnv& env) {
  // The store lives inside the try block, so every table is closed before the status returns.
  try {
    Store store(dir, console, env);
    store.hold_directory();  // one run at a time in a directory
    run_stages(store, console);
  } catch (const RunCancelled&) {
    return 0;
  } catch (const RunQuit&) {
    return 1;
  }
  return 0;
}

}  // namespace hl
