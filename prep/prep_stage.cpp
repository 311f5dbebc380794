#include "prep/prep_stage.h"

#include <cerrno>
#include <string>

#include "platform/base/trace.h"
#include "platform/store/catalogue.h"
#include "prep/line_files.h"
#include "prep/line_import_step.h"
#include "prep/screens.h"
#include "prep/title_tables.h"
#include "prep/word_file_name.h"
#include "prep/word_list.h"

namespace hl {

namespace {

// A missing text.txt is shown at once, before the prompt, rather than after the word
// list is loaded. Retry looks again; Default goes on without it (the normaliser shows the
// error once more); Quit leaves no scratch table behind.
void check_title_file(Store& store, Console& console) {
  try {
    while (!store.file_exists(catalogue::kTitleText)) {
      if (console.raise(open_error(std::string(catalogue::kTitleText), ENOENT)) == ErrorChoice::kDefault)
        return;
    }
  } catch (const RunQuit&) {
    store.remove_file(catalogue::kInputStructure);
    throw;
  }
}

}  // namespace

StageEnd run_prep(StageRun& run) {
  HL_ROUTINE("PREPARE");
  Store& store = run.store;
  Console& console = run.console;

  create_word_table(store);
  show_introduction(console);
  check_title_file(store, console);
  std::string answer = answer_or_default(ask_word_file(console));
  show_banner(console);

  run.word_file_read = run.word_file ? run.word_file->string() : word_file_name(answer);
  normalise_line_ends(store, run.word_file_read, std::string(catalogue::kWordCopy));
  import_copy_into(store, catalogue::kWords, catalogue::kWordCopy);
  clean_word_list(store, console);

  // A run that keeps no table with a row per title reads text.txt once, when it counts.
  if (!run.keep_title_tables) return StageEnd::kNormal;
  create_title_tables(store);
  normalise_line_ends(store, catalogue::kTitleText, std::string(catalogue::kTitleCopy));
  import_copy_into(store, catalogue::kTitles, catalogue::kTitleCopy);
  run.titles = prepare_titles(store);
  return StageEnd::kNormal;
}

}  // namespace hl
