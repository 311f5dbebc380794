#include "similarity/similarity_stage.h"

#include <optional>

#include "platform/base/trace.h"
#include "similarity/delimited_draft.h"
#include "similarity/pass_files.h"
#include "similarity/similarity_pass.h"

namespace hl {

StageEnd run_similarity(StageRun& run) {
  const catalogue::PassRun& pass = *run.pass;
  HL_ROUTINE(pass.routine);
  // The export's lines can be made while the pass reads the data table, which no step
  // changes until the export; they serve unless a cell needs the floor.
  // A run that keeps no table with a row per title sums the counts of the titles instead
  // of matrix.dbf, or the ratios made from them instead of obsexp.dbf, and writes neither
  // the data table's copy nor its export.
  if (!run.keep_title_tables && run.counts != nullptr) {
    const bool counts = pass.data_table == catalogue::kMatrix;
    std::optional<CountRows> count_rows;
    if (counts) count_rows.emplace(*run.counts);
    DataRows* rows = counts ? &*count_rows : run.made_rows.get();
    const std::vector<FieldDef>& fields = counts ? run.count_fields : run.made_fields;
    if (rows != nullptr) {
      std::vector<Number> factor_sums;
      const PassResult result = run_similarity_pass(run.store, run.console, pass_tables(pass), *rows,
                                                    fields, counts ? nullptr : &factor_sums);
      if (result.stopped) return StageEnd::kStop;
      write_pass_files(run.store, run.console, run.print, pass, result, nullptr, false, &fields,
                       counts ? nullptr : &factor_sums);
      return StageEnd::kNormal;
    }
  }
  std::optional<DelimitedDraft> export_lines;
  if (pass.export_drafted) export_lines.emplace(run.store, pass.text_file, pass.floor);
  DelimitedDraft* draft = export_lines ? &*export_lines : nullptr;
  const PassResult result = run_similarity_pass(run.store, run.console, pass_tables(pass), draft);
  if (result.stopped) return StageEnd::kStop;
  write_pass_files(run.store, run.console, run.print, pass, result, draft);
  return StageEnd::kNormal;
}

}  // namespace hl
