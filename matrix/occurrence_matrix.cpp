// matrix.dbf: temp.dbf describes one N(7,0) field per word, then every title of title.dbf
// becomes one row holding the count of every word in it. All words are searched in one
// pass over the title (PatternCounter), so a title costs its bytes plus its hits.
#include "matrix/occurrence_matrix.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "matrix/pattern_counter.h"
#include "platform/store/catalogue.h"
#include "values/number_text.h"
#include "values/text.h"
#include "platform/store/structure_rows.h"
#include "platform/store/structure_table.h"

namespace hl {

namespace {

constexpr int kCellWidth = catalogue::kCountCell.width;
constexpr int64_t kTitlesPerPoll = 256;  // how often the cancel key is looked for
constexpr std::string_view kTitleField = catalogue::kTitleField;
constexpr size_t kTitleWidth = catalogue::kTitleWidth;

struct WordVariable {
  std::string name;     // VARNAME without trailing spaces
  std::string pattern;  // " " + WORD without trailing spaces + " "
};

std::vector<WordVariable> read_word_variables(Store& store) {
  std::vector<WordVariable> words;
  TableHandle table = store.open(catalogue::kWords);
  if (!table) return words;
  const int word = table->field_number(catalogue::kWordField);
  const int varname = table->field_number(catalogue::kVariableField);
  for (table->go_top(); !table->eof(); table->skip()) {
    WordVariable w;
    w.name = std::string(trim(table->get(varname)));
    w.pattern = " " + std::string(trim(table->get(word))) + " ";
    words.push_back(std::move(w));
  }
  table.close();
  return words;
}

void write_structure_table(Store& store, const std::vector<WordVariable>& words) {
  TableHandle temp = store.create_structure(catalogue::kStructure);
  for (const WordVariable& w : words) {
    temp->append_blank();
    put_structure_row(*temp, w.name, "N", kCellWidth);  // FIELD_DEC stays blank
  }
  temp.close();
}

// The cells of one matrix row as they lie side by side in the record: every cell holds
// the N(7,0) text of 0 except those of the current title's hits.
class MatrixRow {
 public:
  explicit MatrixRow(int cells) : bytes_(static_cast<size_t>(cells) * kCellWidth, ' ') {
    for (int n = 0; n < cells; ++n) set(n, 0);
  }
  void set(int cell, uint32_t count) {
    format_integer(count, kCellWidth, 0, &bytes_[static_cast<size_t>(cell) * kCellWidth]);
  }
  std::string_view bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace

std::vector<FieldDef> write_matrix_structure(Store& store) {
  const std::vector<WordVariable> words = read_word_variables(store);
  write_structure_table(store, words);
  std::vector<FieldDef> fields;
  for (const WordVariable& w : words) {
    if (auto f = field_from_structure_row(w.name, "N", std::to_string(kCellWidth), "")) fields.push_back(*f);
  }
  return fields;
}

void write_occurrence_matrix(Store& store, const OccurrenceList& counts) {
  TableHandle matrix_table = store.create_from(catalogue::kMatrix, catalogue::kStructure);
  Table& matrix = *matrix_table;
  // Every field of matrix.dbf is the N(7,0) cell of the word of the same number.
  const int fields = matrix.field_count();
  MatrixRow row(fields);
  const int64_t titles = counts.titles();
  OccurrenceList::Reader reader = counts.read();
  for (ListedTitle title; reader.next(title);) {
    if (title.row % kTitlesPerPoll == 0) {
      store.host().poll_cancel();
      store.host().progress("Writing the occurrence matrix", title.row, titles);
    }
    // The row goes into the record in one copy; then its hit cells are zero again.
    matrix.append_blank();
    if (fields == 0) continue;
    for (const Occurrence& o : title.words)
      if (o.word < fields) row.set(o.word, o.count);
    matrix.put_run(1, row.bytes());
    for (const Occurrence& o : title.words)
      if (o.word < fields) row.set(o.word, 0);
  }
  matrix_table.close();
}

void build_occurrence_matrix(Store& store, int64_t titles) {
  const std::vector<WordVariable> words = read_word_variables(store);
  write_matrix_structure(store);

  std::vector<std::string> patterns;
  patterns.reserve(words.size());
  for (const WordVariable& w : words) patterns.push_back(w.pattern);
  std::optional<PatternCounter> counter;
  try {
    counter.emplace(patterns);
  } catch (const std::length_error&) {
    raise_quit_only(store.host(), too_large_error(std::string(catalogue::kMatrix)));
  }

  TableHandle title_table = store.open(catalogue::kSearchTitles);
  Table* title = title_table.get();
  const int hl = title != nullptr ? title->field_number(kTitleField) : 0;
  if (title != nullptr) title->go_top();
  const std::string blank_title(kTitleWidth, ' ');
  OccurrenceList counts(store, static_cast<int>(std::min<size_t>(words.size(), OccurrenceList::kMostWords)));
  std::vector<Occurrence> found;
  std::string search_text;
  for (int64_t k = 1; k <= titles; ++k) {
    if ((k - 1) % kTitlesPerPoll == 0) store.host().poll_cancel();
    store.host().progress("Counting words in titles", k - 1, titles);
    // One space, the whole HL field with its padding, one space. Past the last row of
    // title.dbf (or without the table) the field reads blank.
    std::string_view field = hl != 0 ? title->get(hl) : std::string_view(blank_title);
    search_text.assign(1, ' ');
    search_text.append(field);
    search_text.push_back(' ');
    if (title != nullptr) title->skip();
    counter->count(search_text);
    found.clear();
    counter->append_hits(0, counts.words(), found);
    counts.add(k, found);
  }
  title_table.close();
  write_occurrence_matrix(store, counts);
}

}  // namespace hl
