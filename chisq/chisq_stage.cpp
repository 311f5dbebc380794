#include "chisq/chisq_stage.h"

#include "chisq/contingency_tables.h"
#include "chisq/count_statistics.h"
#include "chisq/obsexp_prompt.h"
#include "chisq/obsexp_table.h"
#include "chisq/word_statistics.h"
#include "platform/base/trace.h"

namespace hl {

StageEnd run_chisq(StageRun& run) {
  HL_ROUTINE("CHISQ");
  {
    const ContingencyRowsKept kept = run.keep_title_tables ? ContingencyRowsKept::kAll
                                     : run.routine_declined ? ContingencyRowsKept::kNone
                                                            : ContingencyRowsKept::kExpected;
    // Without the tables nor the routine the statistics come from the counts alone.
    const ContingencyResult tables =
        kept == ContingencyRowsKept::kNone && run.counts != nullptr
            ? contingency_sums_of_counts(run.store, *run.counts, run.count_fields)
            : build_contingency_tables(run.store, kept);
    // A run that keeps no per-title table and runs no routine reads matrix.dbf no more.
    store_word_statistics(run.store, tables, kept != ContingencyRowsKept::kNone);
  }
  if (!ask_for_obsexp_routine(run.console)) return StageEnd::kStop;
  // The observed/expected routine follows: the network part of the analysis again, on
  // the ratios of obsexp.dbf instead of the counts of matrix.dbf.
  build_obsexp_table(run.store);
  return StageEnd::kNormal;
}

}  // namespace hl
