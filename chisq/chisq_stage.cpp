// CHISQ: the contingency tables, the word statistics and empty-row removal, then the
// prompt and, on request, the observed/expected routine.
#include "chisq/chisq_stage.h"

#include "chisq/contingency_tables.h"
#include "chisq/obsexp_prompt.h"
#include "chisq/obsexp_routine.h"
#include "chisq/word_statistics.h"
#include "platform/base/trace.h"

namespace hl {

void run_chisq(Store& store, Console& console, PrintOutput& print) {
  HL_ROUTINE("CHISQ");
  {
    const ContingencyResult tables = build_contingency_tables(store);
    store_word_statistics(store, tables);
  }
  if (ask_for_obsexp_routine(console)) run_obsexp_routine(store, console, print);
}

}  // namespace hl
