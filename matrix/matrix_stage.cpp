#include "matrix/matrix_stage.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "matrix/occurrence_matrix.h"
#include "matrix/title_count.h"
#include "platform/base/run_error.h"
#include "platform/base/trace.h"
#include "platform/store/catalogue.h"

namespace hl {

StageEnd run_matrix(StageRun& run) {
  HL_ROUTINE("PREPARE");  // the last step of the input preparation, under its name
  Store& store = run.store;
  run.count_fields = write_matrix_structure(store);
  // The one count of the titles: from the run's copy t.txt where the input preparation
  // wrote it, else from text.txt by the same rules.
  CountOptions options;
  options.line_bytes = run.line_bytes;
  std::string_view file = catalogue::kTitleText;
  if (run.keep_title_tables) {
    options.source = TitleReader::Source::kCopy;
    options.titles = run.titles;  // hl.dbf's rows, which the input preparation counted
    file = catalogue::kTitleCopy;
  } else {
    options.on_open_error = InputReader::OnOpenError::kRetryOrQuit;
  }
  try {
    run.counts = std::make_shared<OccurrenceList>(count_titles(store, stored_words(store), file, options));
  } catch (const std::length_error&) {
    raise_quit_only(store.host(), too_large_error(std::string(catalogue::kMatrix)));
  }
  if (run.keep_title_tables) write_occurrence_matrix(store, *run.counts);
  run.titles = run.counts->titles();
  // The word file by its name in the run's directory where it lies there.
  std::filesystem::path word_file(run.word_file_read);
  if (word_file.is_absolute() && word_file.parent_path() == store.dir()) word_file = word_file.filename();
  run.counts->write_matrix_market(catalogue::kCounts, word_file.string(), catalogue::kTitleText);
  for (std::string_view scratch : {catalogue::kInputStructure, catalogue::kStructure})
    store.remove_file(scratch);
  return StageEnd::kNormal;
}

}  // namespace hl
