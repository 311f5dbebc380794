/*
 * Finds the words whose occurrences sum to zero and prints them for the user. The sums come from
 * the counts in memory when the caller has them, else from matrix.dbf; either way each zero column
 * is matched by name to the rows of words.dbf to recover its word.
 */
#include "app/missing_words.h"

#include "platform/store/catalogue.h"
#include "similarity/column_sums.h"
#include "similarity/word_rows.h"
#include "values/text.h"

namespace hl {

std::vector<MissingWord> find_missing_words(Store& store, const OccurrenceList* counts,
                                            const std::vector<FieldDef>& fields) {
  std::vector<MissingWord> missing;
  const std::vector<WordRow> words = read_word_rows(store);
  if (counts != nullptr) {
    // The words whose counts sum to 0, by the field names matrix.dbf has.
    for (size_t j = 0; j < fields.size(); ++j) {
      // A column past the end of the sums counts as zero.
      if (j < counts->column_sums().size() && counts->column_sums()[j] != 0) continue;
      std::string word;
      for (const WordRow& row : words) {
        // Only varname is upper-cased, so the names in fields must be upper case already. Without
        // a match the column is still listed, with an empty word.
        if (upper(trim(row.varname)) == fields[j].name) word = std::string(trim(row.word));
      }
      missing.push_back({word, fields[j].name});
    }
    return missing;
  }
  TableHandle matrix = store.open(catalogue::kMatrix);
  if (!matrix) return missing;
  const std::vector<Number> sums = column_sums(*matrix, matrix->row_count(), "Finding unused words");
  const Number zero = Number::of_integer(0);
  for (size_t j = 0; j < sums.size(); ++j) {
    if (compare(sums[j], zero) != 0) continue;
    // Field numbers start at 1: sums[0] belongs to field 1.
    const std::string field = matrix->field_name(static_cast<int>(j) + 1);
    std::string word;
    for (const WordRow& row : words) {
      if (upper(trim(row.varname)) == upper(field)) word = std::string(trim(row.word));
    }
    missing.push_back({word, field});
  }
  matrix.close();
  return missing;
}

void write_missing_words(std::ostream& out, const std::vector<MissingWord>& words) {
  // main calls this after each interactive run, so an empty list prints nothing.
  if (words.empty()) return;
  out << "hl: " << words.size() << (words.size() == 1 ? " word occurs" : " words occur")
      << " in no title:\n";
  for (const MissingWord& w : words) out << "  " << w.varname << "  " << w.word << '\n';
  out.flush();
}

}  // namespace hl
