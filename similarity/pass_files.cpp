#include "similarity/pass_files.h"

#include "similarity/output_writers.h"
#include "similarity/summary_screen.h"

namespace hl {

void write_pass_files(Store& store, Console& console, PrintOutput& print,
                      const catalogue::PassRun& run, const PassResult& result,
                      DelimitedDraft* draft, bool export_text,
                      const std::vector<FieldDef>* fields, const std::vector<Number>* factor_sums) {
  store.remove_file(catalogue::kStructure);
  store.remove_file(catalogue::kInputStructure);
  write_dl(store, print, run.cooccurrences, run.dl_file);
  if (factor_sums != nullptr) {
    write_pajek(store, print, run.cosines, run.factor_table, *factor_sums, run.pajek_file, fields);
  } else if (run.factors_from_the_pass) {
    // The pass has summed every column of the data table, which no step has changed since.
    write_pajek(store, print, run.cosines, run.factor_table, result.column_sums, run.pajek_file,
                fields);
  } else {
    // The factor table's last row is the norm row, not a factor row.
    write_pajek(store, print, run.cosines, run.factor_table, true, run.pajek_file);
  }
  if (!run.labels_file.empty()) write_spss_labels(store, run.labels_file);
  if (export_text) export_delimited(store, run.data_table, run.floor, run.text_file, draft);
  show_summary(console, result);
}

}  // namespace hl
