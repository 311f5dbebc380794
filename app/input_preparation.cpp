#include "app/input_preparation.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/line_import_step.h"
#include "app/screens.h"
#include "app/word_file_name.h"
#include "matrix/occurrence_matrix.h"
#include "platform/base/trace.h"
#include "prep/line_files.h"
#include "prep/title_tables.h"
#include "prep/word_list.h"

namespace hl {

namespace {
constexpr std::string_view kTitleFile = "text.txt";
constexpr std::string_view kWordCopy = "v2.txt";
constexpr std::string_view kTitleCopy = "t.txt";
constexpr std::string_view kWordTable = "words.dbf";
constexpr std::string_view kTitleTable = "hl.dbf";
constexpr std::string_view kScratchTables[] = {"wftemp1.dbf", "temp.dbf"};
// A missing text.txt is shown at once, before the prompt, rather than after the word
// list is loaded. Retry looks again; Default goes on without it (the normaliser shows the
// error once more); Quit leaves no scratch table behind.
void check_title_file(Store& store, Console& console) {
  try {
    while (!store.file_exists(kTitleFile)) {
      if (console.raise(open_error(std::string(kTitleFile), ENOENT)) == ErrorChoice::kDefault) return;
    }
  } catch (const RunQuit&) {
    store.close_all();
    store.remove_file(kScratchTables[0]);
    throw;
  }
}

}  // namespace

void prepare_input(Store& store, Console& console,
                   const std::optional<std::filesystem::path>& word_file) {
  HL_ROUTINE("PREPARE");

  create_word_table(store);
  show_introduction(console);
  check_title_file(store, console);
  std::string answer = answer_or_default(ask_word_file(console));
  show_banner(console);

  normalise_line_ends(store, word_file ? word_file->string() : word_file_name(answer),
                      std::string(kWordCopy));
  import_copy_into(store, kWordTable, kWordCopy);
  clean_word_list(store, console);

  create_title_tables(store);
  normalise_line_ends(store, kTitleFile, std::string(kTitleCopy));
  import_copy_into(store, kTitleTable, kTitleCopy);
  int64_t titles = prepare_titles(store);
  build_occurrence_matrix(store, titles);

  store.close_all();
  for (std::string_view scratch : kScratchTables) store.remove_file(scratch);
}

}  // namespace hl
