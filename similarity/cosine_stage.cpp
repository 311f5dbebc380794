// The similarity stage (COSINE): the cosine run of the similarity pass on matrix.dbf,
// then the files after it and the summary screen.
#include "similarity/cosine_stage.h"

#include "platform/base/trace.h"
#include "platform/store/catalogue.h"
#include "similarity/delimited_draft.h"
#include "similarity/pass_files.h"
#include "similarity/similarity_pass.h"

namespace hl {

StageEnd run_cosine(Store& store, Console& console, PrintOutput& print) {
  HL_ROUTINE("COSINE");
  const catalogue::PassRun& run = catalogue::kCosineRun;
  // The export's lines are made while the pass reads matrix.dbf, which no step changes
  // until the export; they serve unless a cell needs the floor.
  DelimitedDraft export_lines(store, run.text_file, run.floor);
  const PassResult result = run_similarity_pass(store, console, pass_tables(run), &export_lines);
  if (result.stopped) return StageEnd::kStop;
  write_pass_files(store, console, print, run, result, &export_lines);
  return StageEnd::kNormal;
}

}  // namespace hl
