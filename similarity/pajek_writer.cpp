// The Pajek writer: one vertex per word with its factor, then the cosine table as a matrix.
#include <string>

#include "platform/base/trace.h"
#include "similarity/column_sums.h"
#include "similarity/network_lines.h"
#include "similarity/output_writers.h"
#include "similarity/word_rows.h"
#include "values/number_text.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kWordsSlot = 1;
constexpr int kCosineSlot = 2;
constexpr int kFactorSlot = 3;

// The vertex factor of every word: ln of the sum of its field (named by VARNAME) over the
// factor rows, as its number text, left-trimmed.
std::vector<std::string> vertex_factors(Store& store, const std::vector<WordRow>& words,
                                        std::string_view factor_table, bool skip_last_row) {
  std::vector<Number> sums;
  Table* factors = store.open(kFactorSlot, factor_table);
  std::vector<int> fields;
  if (factors != nullptr) {
    const int64_t rows = factors->row_count() - (skip_last_row ? 1 : 0);
    sums = column_sums(*factors, rows);
    for (const WordRow& w : words) fields.push_back(factors->field_number(trim(w.varname)));
  }
  store.close(kFactorSlot);
  std::vector<std::string> texts;
  for (size_t i = 0; i < words.size(); ++i) {
    const int field = i < fields.size() ? fields[i] : 0;
    const Number sum = field > 0 ? sums[static_cast<size_t>(field - 1)] : Number::of_integer(0);
    texts.emplace_back(left_trim(number_text(natural_log(sum))));
  }
  return texts;
}

}  // namespace

void write_pajek(Store& store, PrintOutput& print, std::string_view cosine_table,
                 std::string_view factor_table, bool skip_last_row, std::string_view file) {
  HL_ROUTINE("PAJEKWRITE");
  OutputFile& out = print.name_file(store, std::string(file), kNetworkCreateSubCode);
  const std::vector<WordRow> words = read_word_rows(store, kWordsSlot);
  const std::vector<std::string> factors =
      vertex_factors(store, words, factor_table, skip_last_row);
  Table* cosine = store.open(kCosineSlot, cosine_table);

  std::string head;
  add_line(head, "*Vertices " + std::to_string(cosine != nullptr ? cosine->row_count() : 0));
  for (size_t i = 0; i < words.size(); ++i) {
    add_line(head, std::to_string(i + 1) + " \"" + display_label(words[i].word) +
                       "\" 0.0 0.0 0.0  x_fact " + factors[i] + " y_fact " + factors[i]);
  }
  add_line(head, "*Matrix ");
  out.write(head);
  if (cosine != nullptr) write_matrix_lines(out, *cosine);
  out.commit();
  store.close(kCosineSlot);
}

}  // namespace hl
