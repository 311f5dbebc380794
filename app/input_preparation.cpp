#include "app/input_preparation.h"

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
}  // namespace

void prepare_input(Store& store, Console& console,
                   const std::optional<std::filesystem::path>& word_file) {
  HL_ROUTINE("PREPARE");

  create_word_table(store);
  show_introduction(console);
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
