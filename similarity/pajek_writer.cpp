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

constexpr std::string_view kFactorStage = "Summing vertex factors";

// The sum of every field of the factor table over its factor rows (all rows, or all but
// the last); none when the table was given up.
std::vector<Number> factor_sums(Store& store, std::string_view factor_table, bool skip_last_row) {
  std::vector<Number> sums;
  if (TableHandle factors = store.open(factor_table)) {
    const int64_t rows = factors->row_count() - (skip_last_row ? 1 : 0);
    sums = column_sums(*factors, rows, kFactorStage);
  }
  return sums;
}

// The vertex factor of every word: ln of the sum of its field (named by VARNAME) over the
// factor rows, as its number text, left-trimmed.
std::vector<std::string> vertex_factors(Store& store, const std::vector<WordRow>& words,
                                        std::string_view factor_table,
                                        const std::vector<Number>& field_sums,
                                        const std::vector<FieldDef>* factor_fields) {
  std::vector<int> fields;
  if (factor_fields != nullptr) {
    for (const WordRow& w : words) {
      const std::string name = upper(trim(w.varname));
      int found = 0;
      for (size_t f = 0; f < factor_fields->size() && found == 0; ++f)
        if ((*factor_fields)[f].name == name) found = static_cast<int>(f) + 1;
      fields.push_back(found);
    }
  } else if (TableHandle factors = store.open(factor_table)) {
    for (const WordRow& w : words) fields.push_back(factors->field_number(trim(w.varname)));
  }
  std::vector<std::string> texts;
  for (size_t i = 0; i < words.size(); ++i) {
    const size_t field = i < fields.size() ? static_cast<size_t>(fields[i]) : 0;
    const Number sum = field > 0 && field <= field_sums.size() ? field_sums[field - 1]
                                                                 : Number::of_integer(0);
    texts.emplace_back(left_trim(number_text(natural_log(sum))));
  }
  return texts;
}

// The whole file; the sums over the factor rows are `known_sums`, or summed from the
// factor table when there are none.
void write_file(Store& store, PrintOutput& print, std::string_view cosine_table,
                std::string_view factor_table, const std::vector<Number>* known_sums,
                bool skip_last_row, std::string_view file,
                const std::vector<FieldDef>* factor_fields = nullptr) {
  OutputFile& out = print.name_file(store, std::string(file), kNetworkCreateSubCode);
  const std::vector<WordRow> words = read_word_rows(store);
  const std::vector<std::string> factors = vertex_factors(
      store, words, factor_table,
      known_sums != nullptr ? *known_sums : factor_sums(store, factor_table, skip_last_row),
      factor_fields);
  TableHandle cosine = store.open(cosine_table);

  std::string head;
  add_line(head, "*Vertices " + std::to_string(cosine ? cosine->row_count() : 0));
  for (size_t i = 0; i < words.size(); ++i) {
    add_line(head, std::to_string(i + 1) + " \"" + display_label(words[i].word) +
                       "\" 0.0 0.0 0.0  x_fact " + factors[i] + " y_fact " + factors[i]);
  }
  add_line(head, "*Matrix ");
  out.write(head);
  if (cosine) write_matrix_lines(out, *cosine);
  out.commit();
  cosine.close();
}

}  // namespace

void write_pajek(Store& store, PrintOutput& print, std::string_view cosine_table,
                 std::string_view factor_table, bool skip_last_row, std::string_view file) {
  HL_ROUTINE("PAJEKWRITE");
  write_file(store, print, cosine_table, factor_table, nullptr, skip_last_row, file);
}

void write_pajek(Store& store, PrintOutput& print, std::string_view cosine_table,
                 std::string_view factor_table, const std::vector<Number>& field_sums,
                 std::string_view file, const std::vector<FieldDef>* factor_fields) {
  HL_ROUTINE("PAJEKWRITE");
  write_file(store, print, cosine_table, factor_table, &field_sums, false, file, factor_fields);
}

}  // namespace hl
