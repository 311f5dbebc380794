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

void build_occurrence_matrix(Store& store, int64_t titles) {
  const std::vector<WordVariable> words = read_word_variables(store);
  write_structure_table(store, words);

  TableHandle matrix_table = store.create_from(catalogue::kMatrix, catalogue::kStructure);
  Table& matrix = *matrix_table;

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
  // Every field of matrix.dbf is the N(7,0) cell of the word of the same number.
  const int fields = matrix.field_count();
  MatrixRow row(fields);
  // Titles are counted a few at a time (the counter interleaves their scans), then
  // written in title order.
  constexpr int kBatch = PatternCounter::kLanes;
  std::string search_text[kBatch];
  std::string_view texts[kBatch];
  for (int64_t k = 1; k <= titles; k += kBatch) {
    if ((k - 1) % kTitlesPerPoll < kBatch) store.host().poll_cancel();
    store.host().progress("Counting words in titles", k - 1, titles);
    const int n = static_cast<int>(std::min<int64_t>(kBatch, titles - k + 1));
    for (int l = 0; l < n; ++l) {
      // One space, the whole HL field with its padding, one space. Past the last row of
      // title.dbf (or without the table) the field reads blank.
      std::string_view field = hl != 0 ? title->get(hl) : std::string_view(blank_title);
      search_text[l].assign(1, ' ');
      search_text[l].append(field);
      search_text[l].push_back(' ');
      texts[l] = search_text[l];
      if (title != nullptr) title->skip();
    }
    counter->count_each(texts, n);

    for (int l = 0; l < n; ++l) {
      // The row goes into the record in one copy; then its hit cells are zero again.
      matrix.append_blank();
      if (fields == 0) continue;
      const std::vector<int>& hits = counter->hits(l);
      const std::vector<uint32_t>& counts = counter->counts(l);
      for (int p : hits) {
        if (p < fields) row.set(p, counts[static_cast<size_t>(p)]);
      }
      matrix.put_run(1, row.bytes());
      for (int p : hits) {
        if (p < fields) row.set(p, 0);
      }
    }
  }
  matrix_table.close();
  title_table.close();
}

}  // namespace hl
