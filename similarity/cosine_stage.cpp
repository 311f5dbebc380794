// The similarity stage COSINE: the similarity pass on matrix.dbf, then the network,
// label and delimited files, then the summary screen.
#include "similarity/cosine_stage.h"

#include "platform/base/trace.h"
#include "similarity/delimited_draft.h"
#include "similarity/output_writers.h"
#include "similarity/similarity_pass.h"
#include "similarity/summary_screen.h"

namespace hl {

namespace {
constexpr double kMatrixFloor = 1;
}  // namespace

StageEnd run_cosine(Store& store, Console& console, PrintOutput& print) {
  HL_ROUTINE("COSINE");
  const SimilarityTables tables = similarity_stage_tables();
  // The export's lines are made while the pass reads matrix.dbf, which no step changes
  // until the export; they serve unless a cell needs the floor.
  DelimitedDraft export_lines(store, "matrix.txt", kMatrixFloor);
  const PassResult result = run_similarity_pass(store, console, tables, &export_lines);
  if (result.stopped) return StageEnd::kStop;

  store.remove_file("temp.dbf");
  store.remove_file("wftemp1.dbf");
  write_dl(store, print, "coocc.dbf", "coocc.dat");
  // The pass has summed every column of matrix.dbf, which no step has changed since.
  write_pajek(store, print, "cosine.dbf", "matrix.dbf", result.column_sums, "cosine.dat");
  write_spss_labels(store, "labels.sps");
  export_delimited(store, "matrix.dbf", kMatrixFloor, "matrix.txt", &export_lines);
  show_summary(console, result);
  return StageEnd::kNormal;
}

}  // namespace hl
