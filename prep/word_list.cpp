#include "prep/word_list.h"

#include <string>

#include "platform/store/catalogue.h"
#include "prep/cleaning.h"
#include "platform/store/field_io.h"
#include "platform/store/structure_rows.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int64_t kMaxWords = 1024;
constexpr int64_t kWordsKeptOverLimit = 1023;
constexpr int kWordField = 1;
constexpr std::string_view kIndexFile = catalogue::kWordIndex;

/// Upper case, filter, S and EN cuts row by row; the entries that clean away are marked.
void clean_rows(Table& words) {
  Host& host = words.host();
  for (words.go_top(); !words.eof(); words.skip()) {
    host.poll_cancel();
    std::optional<std::string> word = clean_word(words.get(kWordField));
    if (word) {
      words.put(kWordField, *word);
    } else {
      words.mark_deleted();
    }
  }
}

/// Walks word.ntx in key order and marks every row whose key repeats the one before it,
/// so that of equal words the first in the file stays.
void mark_duplicates(Table& words) {
  words.index_on_upper(kWordField, kIndexFile);
  words.go_top();
  while (!words.eof()) {
    std::string key = upper(words.get(kWordField));
    words.skip();
    while (!words.eof() && exact_equal(upper(words.get(kWordField)), key)) {
      words.mark_deleted();
      words.skip();
    }
  }
}

void name_variables(Table& words) {
  int varname = words.field_number(catalogue::kVariableField);
  for (words.go_top(); !words.eof(); words.skip()) {
    words.put(varname, "v" + std::to_string(words.recno()));
  }
}

void show_limit_screen(Console& console) {
  console.clear();
  console.line_output();
  console.line_output("Only the first 1023 words will be included. ");
  console.line_output("If you want to escape, use Ctrl-Alt-C.     ");
  console.line_output();
  console.wait_prompt();
}

}  // namespace

void create_word_table(Store& store) {
  TableHandle structure = store.create_structure(catalogue::kInputStructure);
  structure->append_blank();
  put_structure_row(*structure, catalogue::kWordField, "C", catalogue::kWordWidth, 0);
  structure->append_blank();
  put_structure_row(*structure, "varname", "C", catalogue::kVariableWidth);  // FIELD_DEC blank
  structure.close();
  store.create_from(catalogue::kWords, catalogue::kInputStructure).close();
}

void clean_word_list(Store& store, Console& console) {
  TableHandle opened = store.open(catalogue::kWords);
  if (!opened) return;
  Table& words = *opened;

  // Blank rows, the per-row cleaning and the short entries give the same rows whether
  // they are packed away one step at a time or together; one pass does them all.
  clean_rows(words);
  words.pack();

  mark_duplicates(words);
  words.pack();
  words.clear_order();

  name_variables(words);

  if (words.row_count() > kMaxWords) {
    show_limit_screen(console);
    words.evaluate([&] { words.mark_deleted(); },
                   [&] { return words.recno() > kWordsKeptOverLimit; });
    words.pack();
    console.clear();
  }
  opened.close();
}

}  // namespace hl
