#include "chisq/obsexp_routine.h"

#include "chisq/obsexp_table.h"
#include "maps/map_files.h"
#include "platform/base/trace.h"
#include "similarity/output_writers.h"
#include "similarity/similarity_pass.h"
#include "similarity/summary_screen.h"

namespace hl {

namespace {

constexpr double kRatioFloor = 0.001;

}  // namespace

void run_obsexp_routine(Store& store, Console& console, PrintOutput& print) {
  HL_ROUTINE("OBSEXP");
  build_obsexp_table(store);
  const PassResult result = run_similarity_pass(store, console, observed_expected_tables());
  if (result.stopped) return;
  store.remove_file("temp.dbf");
  store.remove_file("wftemp1.dbf");
  write_dl(store, print, "coocc2.dbf", "coocc_oe.dat");
  // The factor rows: all rows of obsexp2.dbf but the norm row, that is obsexp.dbf's rows.
  write_pajek(store, print, "cosine2.dbf", "obsexp2.dbf", true, "cos_oe.dat");
  export_delimited(store, "obsexp.dbf", kRatioFloor, "obsexp.txt");
  show_summary(console, result);
  // As after the similarity stage: the files for today's network tools, from this
  // routine's tables, once its summary is seen.
  write_map_files(store, observed_expected_map_files());
}

}  // namespace hl
