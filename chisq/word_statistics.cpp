#include "chisq/word_statistics.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "chisq/contingency_rows.h"
#include "platform/base/run_error.h"
#include "platform/store/catalogue.h"
#include "platform/store/field_io.h"
#include "platform/store/output_file.h"
#include "platform/store/structure_rows.h"
#include "values/csv_cell.h"
#include "values/number_text.h"
#include "similarity/row_cells.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr int kStatisticWidth = catalogue::kStatistic.width;
constexpr int kStatisticDecimals = catalogue::kStatistic.decimals;
constexpr int kFrequencyWidth = catalogue::kFrequency.width;

// words.dbf anew with the five statistic fields, its words and variable names kept.
void rebuild_word_table(Store& store) {
  store.remove_file(catalogue::kWordsCopy);
  if (TableHandle words = store.open(catalogue::kWords)) {
    words->copy_to(catalogue::kWordsCopy);
    store.remove_file(catalogue::kStructure);
    words->write_structure(catalogue::kStructure);
  }
  TableHandle temp = store.open(catalogue::kStructure);
  if (!temp) temp = store.create_structure(catalogue::kStructure);
  // The names as written here; the table stores them upper case.
  temp->append_blank();
  put_structure_row(*temp, catalogue::kFrequencyField, "n", kFrequencyWidth);  // FIELD_DEC stays blank
  for (std::string_view name : catalogue::kStatisticFields) {
    temp->append_blank();
    put_structure_row(*temp, name, "n", kStatisticWidth, kStatisticDecimals);
  }
  temp.close();
  TableHandle words = store.create_from(catalogue::kWords, catalogue::kStructure);
  if (store.file_exists(catalogue::kWordsCopy)) words->append_from(catalogue::kWordsCopy);
  words.close();
  store.remove_file(catalogue::kWordsCopy);
}

// A value at full precision: the shortest text that reads back as the same double.
void put_value(std::string& line, double value) {
  line += ',';
  append_shortest(line, value);
}

constexpr std::string_view kStatisticsHeader =
    "WORD,VARNAME,WORDFRQ,CHI_SQ,OBS_EXP,OBSEXP,TFIDF\r\n";

// Each word row gets the sums of the field its VARNAME names. The same values go at full
// precision to word_statistics.csv, as words.dbf's fields cut them to their widths.
void fill_statistics(Store& store, const WordSums& sums) {
  TableHandle words = store.open(catalogue::kWords);
  if (!words) return;
  OutputFile csv(store, std::string(catalogue::kWordStatistics));
  csv.write(kStatisticsHeader);
  const int word = words->field_number("WORD");
  const int varname = words->field_number(catalogue::kVariableField);
  const int frequency = words->field_number("WORDFRQ");
  const int chi_square = words->field_number("CHI_SQ");
  const int difference = words->field_number("OBS_EXP");
  const int tfidf = words->field_number("TFIDF");
  const int ratio = words->field_number("OBSEXP");
  const int64_t rows = words->row_count();
  for (words->go_top(); !words->eof(); words->skip()) {
    store.host().progress("Storing the word statistics", words->recno() - 1, rows);
    const std::string vvar(trim(words->get(varname)));
    const std::string field = upper(vvar);  // field names are stored upper case
    size_t j = 0;
    while (j < sums.fields.size() && sums.fields[j] != field) ++j;
    if (j == sums.fields.size()) {
      store.host().raise(no_variable_error(vvar));
      continue;
    }
    store_decimal(*words, frequency, sums.frequency[j]);
    store_decimal(*words, chi_square, sums.chi_square[j]);
    store_decimal(*words, difference, sums.difference[j]);
    store_decimal(*words, tfidf, sums.tfidf[j]);
    store_decimal(*words, ratio, sums.ratio[j]);
    std::string line;
    append_csv_cell(line, word ? trim(words->get(word)) : std::string_view());
    line += ',';
    append_csv_cell(line, vvar);
    for (double v : {sums.frequency[j], sums.chi_square[j], sums.difference[j], sums.ratio[j],
                     sums.tfidf[j]})
      put_value(line, v);
    line += "\r\n";
    csv.write(line);
  }
  csv.commit();
  words.close();
}

// Marks the rows of matrix.dbf whose ROWMARGIN is 0 and packs it, so that its row k and
// row k of expected.dbf (written without those rows) belong to the same title. The rows
// are found again by their margins rather than kept from the tables' pass, so that no
// memory goes with the titles. Without such rows the file stays as it is.
void remove_empty_rows(Store& store, int64_t empty_rows) {
  if (empty_rows == 0) return;
  TableHandle matrix = store.open(catalogue::kMatrix);
  if (!matrix) return;
  const RowCells cells(*matrix);
  std::vector<NonzeroCell> counts;
  for (matrix->go_top(); !matrix->eof(); matrix->skip()) {
    cells.find_nonzero(cells.cells(*matrix), counts);
    if (ContingencyRows::margin_of(counts) == 0) matrix->mark_deleted();
  }
  matrix->pack();
  matrix.close();
}

}  // namespace

void store_word_statistics(Store& store, const ContingencyResult& tables, bool remove_empty) {
  rebuild_word_table(store);
  fill_statistics(store, tables.sums);
  store.remove_file(catalogue::kRatios);  // the ratio table, needed for nothing after its sums
  if (remove_empty) remove_empty_rows(store, tables.empty_rows);
}

}  // namespace hl
