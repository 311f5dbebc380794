#include "app/run.h"

#include <cstdint>
#include <string>

#include "app/line_import_step.h"
#include "app/screens.h"
#include "app/word_file_name.h"
#include "chisq/chisq_stage.h"
#include "matrix/occurrence_matrix.h"
#include "platform/table.h"
#include "platform/trace.h"
#include "prep/line_files.h"
#include "prep/title_tables.h"
#include "prep/word_list.h"
#include "similarity/cosine_stage.h"
#include "values/number.h"

namespace hl {

namespace {

constexpr std::string_view kTitleFile = "text.txt";
constexpr std::string_view kWordCopy = "v2.txt";
constexpr std::string_view kTitleCopy = "t.txt";
constexpr std::string_view kWordTable = "words.dbf";
constexpr std::string_view kTitleTable = "hl.dbf";
constexpr std::string_view kScratchTables[] = {"wftemp1.dbf", "temp.dbf"};
constexpr int kDecimalsAtStart = 2;

/// Closes every table; no value of a stage outlives it.
void run_reset(Store& store) { store.close_all(); }

/// The whole run, each stage to its end before the next begins.
void run_stages(Store& store, Console& console) {
  HL_ROUTINE("HL");
  const std::filesystem::path& dir = store.dir();
  run_reset(store);
  set_decimals_setting(kDecimalsAtStart);
  console.clear();

  create_word_table(store);
  show_introduction(console);
  std::string answer = answer_or_default(ask_word_file(console));
  show_banner(console);

  normalise_line_ends(dir / word_file_name(answer), dir / kWordCopy);
  import_copy_into(store, kWordTable, dir / kWordCopy);
  clean_word_list(store, console);

  create_title_tables(store);
  normalise_line_ends(dir / kTitleFile, dir / kTitleCopy);
  import_copy_into(store, kTitleTable, dir / kTitleCopy);
  int64_t titles = prepare_titles(store);
  build_occurrence_matrix(store, titles);

  run_reset(store);
  for (std::string_view scratch : kScratchTables) store.remove_file(scratch);

  if (run_cosine(store, console) == StageEnd::kNormal) run_chisq(store, console);
  run_reset(store);
}

}  // namespace

int run_hl(const std::filesystem::path& dir, Console& console) {
  // The store lives inside the try block, so every table is closed before the status returns.
  try {
    Store store(dir, console);
    run_stages(store, console);
  } catch (const RunCancelled&) {
    return 0;
  } catch (const RunQuit&) {
    return 1;
  }
  return 0;
}

}  // namespace hl
