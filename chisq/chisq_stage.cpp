#include "chisq/chisq_stage.h"

#include <future>
#include <memory>
#include <optional>

#include "chisq/contingency_tables.h"
#include "chisq/count_statistics.h"
#include "chisq/obsexp_prompt.h"
#include "chisq/obsexp_table.h"
#include "chisq/ratio_rows.h"
#include "chisq/word_statistics.h"
#include "platform/base/trace.h"

namespace hl {

namespace {

bool statistics_from_counts(const StageRun& run) {
  return !run.keep_title_tables && run.counts != nullptr;
}

struct EarlyStatistics : EarlyWork {
  std::future<CountStatistics> done;
  ~EarlyStatistics() override {
    if (done.valid()) done.wait();
  }
};

}  // namespace

void start_early_statistics(StageRun& run) {
  if (!statistics_from_counts(run)) return;
  auto work = std::make_unique<EarlyStatistics>();
  // The thread keeps the counts alive; it reads nothing else of the run.
  work->done = std::async(std::launch::async, [counts = run.counts, fields = run.count_fields] {
    return count_statistics(*counts, fields);
  });
  run.early_statistics = std::move(work);
}

StageEnd run_chisq(StageRun& run) {
  HL_ROUTINE("CHISQ");
  {
    // Without the per-title tables the statistics come from the counts alone, as begun
    // early or now.
    ContingencyResult tables;
    auto* early = dynamic_cast<EarlyStatistics*>(run.early_statistics.get());
    std::optional<CountStatistics> statistics;
    if (early != nullptr) statistics = early->done.get();
    if (statistics && !statistics->failed) {
      raise_width_errors(run.store.host(), *statistics, run.count_fields);
      tables = statistics->result;
    } else if (statistics_from_counts(run)) {
      tables = contingency_sums_of_counts(run.store, *run.counts, run.count_fields);
    } else {
      tables = build_contingency_tables(run.store);
    }
    // A run that keeps no per-title table has no matrix.dbf to remove rows from.
    store_word_statistics(run.store, tables, !statistics_from_counts(run));
  }
  if (!ask_for_obsexp_routine(run.console)) return StageEnd::kStop;
  // The observed/expected routine follows: the network part of the analysis again, on
  // the ratios of obsexp.dbf instead of the counts of matrix.dbf.
  if (statistics_from_counts(run)) {
    // Its ratios are made from the counts as its pass reads them.
    run.made_rows = std::make_unique<RatioRows>(run.store, run.counts, run.count_fields);
    run.made_fields = RatioRows::ratio_fields(run.count_fields);
    return StageEnd::kNormal;
  }
  build_obsexp_table(run.store);
  return StageEnd::kNormal;
}

}  // namespace hl
