#include "chisq/obsexp_routine.h"

#include "chisq/obsexp_table.h"
#include "maps/map_files.h"
#include "platform/base/trace.h"
#include "platform/store/catalogue.h"
#include "similarity/pass_files.h"
#include "similarity/similarity_pass.h"

namespace hl {

void run_obsexp_routine(Store& store, Console& console, PrintOutput& print) {
  HL_ROUTINE("OBSEXP");
  const catalogue::PassRun& run = catalogue::kRatioRun;
  build_obsexp_table(store);
  const PassResult result = run_similarity_pass(store, console, pass_tables(run));
  if (result.stopped) return;
  write_pass_files(store, console, print, run, result);
  // As after the similarity stage: the files for today's network tools, from this
  // routine's tables, once its summary is seen.
  write_map_files(store, map_files_of(run));
}

}  // namespace hl
